// The one headlight kind the garage and the drive both fit: where it sits on
// each body, where it shines, and what switching it on lights.
#include <algorithm>

#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "packages/vehicle_physics/headlights.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

MeshRenderer* Renderer(GameObject* under, const std::string& name) {
    for (MeshRenderer* r : under->GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject().name() == name) return r;
    return nullptr;
}

TEST_P(PresetTest, HeadlightsShineAheadFromTheFrontLampsAndLightUpOnlyWhenSwitchedOn) {
    Ground();
    const VehicleConfig& config = PresetConfig(GetParam());
    // Turned, so axes of the body and of the world cannot be mixed up.
    const glm::quat facing = AngleAxis(30.0f, {0, 1, 0});
    VehicleController* car = Spawn(GetParam(), {0, 0, 0}, facing);
    GameObject* root = &car->gameObject();
    std::vector<GameObject*> lamps = AddHeadlights(config, root);
    ASSERT_EQ(lamps.size(), 2u);
    EXPECT_EQ(lamps[0]->name(), "HeadLightLeft");
    EXPECT_EQ(lamps[1]->name(), "HeadLightRight");
    Frames(1);

    const Transform& body = root->transform();
    // Off as a scene is authored: no light of theirs reaches the renderer.
    for (GameObject* lamp : lamps) EXPECT_FALSE(lamp->activeSelf());
    const std::vector<Light*> lit = world.Instances<Light>().Active();
    EXPECT_TRUE(std::none_of(lit.begin(), lit.end(), [](Light* l) { return l->type == LightType::Spot; }));

    for (GameObject* lamp : lamps) lamp->SetActive(true);
    int spots = 0;
    for (Light* l : world.Instances<Light>().Active()) spots += l->type == LightType::Spot;
    EXPECT_EQ(spots, 2);

    MeshRenderer* bodyLenses = Renderer(root, "Headlights");
    ASSERT_NE(bodyLenses, nullptr);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        SCOPED_TRACE(lamps[i]->name());
        glm::vec3 at = body.InverseTransformPoint(lamps[i]->transform().position());
        // On its own side, at the nose, within the body's width.
        EXPECT_EQ(at.x < 0.0f, i == 0);
        EXPECT_LT(std::abs(at.x), 0.5f * config.chassisSize.x);
        EXPECT_NEAR(at.z, 0.5f * config.chassisSize.z, 0.1f);
        Light* beam = lamps[i]->GetComponentInChildren<Light>(true);
        ASSERT_NE(beam, nullptr);
        glm::vec3 dir = body.InverseTransformDirection(beam->transform().forward());
        EXPECT_GT(dir.z, 0.95f);  // down the road
        EXPECT_LT(dir.y, -0.05f);  // and onto it
        EXPECT_GT(beam->range, 15.0f);
        // The lit lenses stand proud of the body's, front and back, so they show.
        MeshRenderer* lens = Renderer(lamps[i], "Lens");
        MeshRenderer* tail = Renderer(lamps[i], "TailLens");
        ASSERT_NE(lens, nullptr);
        ASSERT_NE(tail, nullptr);
        EXPECT_GT(glm::dot(lens->bounds().center - bodyLenses->bounds().center, body.forward()), 0.0f);
        EXPECT_LT(body.InverseTransformPoint(tail->bounds().center).z, -0.5f * config.chassisSize.z + 0.01f);
    }
}

}  // namespace
}  // namespace vehicletest
