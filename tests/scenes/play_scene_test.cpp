// The play scene as built, before its first frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/icons.hpp"
#include "game/drive/ControlSelection.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/build_list.hpp"

namespace {

using namespace engine;

// The way-pointing arrow hangs in front of the camera as a guide, not a thing
// in the world: a shadow of it would lie on the ground ahead of the vehicle.
TEST(PlayScene, TheDirectionArrowCastsNoShadow) {
    World world;
    scenes::RegisterAll(world);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    GameObject* arrow = world.Find("Main Camera/DirectionArrow");
    ASSERT_NE(arrow, nullptr);
    auto parts = arrow->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(parts.empty());
    for (MeshRenderer* part : parts) EXPECT_FALSE(part->castShadows) << part->gameObject().name();
    world.Clear();
}

// The arrow reads from the camera behind it whichever way the gate lies: its
// face turns towards the view (never edge-on, as a flat arrow pointing ahead
// would be) and points on screen the way the gate lies, ahead up, right right,
// behind down, whatever the camera's heading and pitch.
TEST(PlayScene, TheDirectionArrowFacesTheCameraAndPointsTheGatesWay) {
    World world;
    scenes::RegisterAll(world);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    GameObject* cam = world.Find("Main Camera");
    GameObject* arrow = world.Find("Main Camera/DirectionArrow");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(arrow, nullptr);
    // The camera stays where the test puts it.
    cam->GetComponent<game::SmoothFollowCamera>()->set_enabled(false);
    auto parts = arrow->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(parts.empty());

    struct Case {
        float bearing;  // degrees right of the camera's heading
        glm::vec2 onScreen;  // the way the arrow should point across the view (right, up)
    };
    const Case cases[] = {{0, {0, 1}}, {60, {1, 1}}, {90, {1, 0}}, {180, {0, -1}}, {-90, {-1, 0}}, {-135, {-1, -1}}};
    for (float heading : {0.0f, 130.0f})
        for (float pitch : {10.0f, 25.0f})
            for (const Case& c : cases) {
                cam->transform().set_rotation(AngleAxis(heading, {0, 1, 0}) * AngleAxis(pitch, {1, 0, 0}));
                glm::vec3 way = AngleAxis(heading + c.bearing, {0, 1, 0}) * glm::vec3(0, 0, 1);
                // As the level turns it: towards a gate on the ground, a little below.
                arrow->transform().LookAt(arrow->transform().position() + 40.0f * way - glm::vec3(0, 2, 0));
                world.Frame();
                for (MeshRenderer* part : parts) {
                    const Transform& t = part->transform();
                    glm::vec3 toCamera = glm::normalize(cam->transform().position() - t.position());
                    float facing = glm::degrees(std::acos(glm::dot(t.rotation() * glm::vec3(0, 1, 0), toCamera)));
                    EXPECT_LT(facing, 50.0f) << "heading " << heading << ", pitch " << pitch << ", gate at "
                                             << c.bearing << ": seen " << facing << " degrees off face-on";
                    glm::vec3 point = t.rotation() * glm::vec3(0, 0, 1);
                    glm::vec2 across{glm::dot(point, cam->transform().right()), glm::dot(point, cam->transform().up())};
                    float off = glm::degrees(std::acos(glm::dot(glm::normalize(across), glm::normalize(c.onScreen))));
                    EXPECT_LT(off, 25.0f) << "heading " << heading << ", pitch " << pitch << ", gate at "
                                          << c.bearing << ": points " << off << " degrees off on screen";
                }
            }
    world.Clear();
}

// The scheme button's face names the control set on screen: each tap steps
// both, round all four and back to the wheel, and the icon and the one lit
// lamp always match the set shown.
TEST(PlayScene, TheSchemeButtonShowsTheSchemeOnScreen) {
    namespace icons = engine::ui::icons;
    auto store = Store::InMemory();
    World world;
    Prefs::Use(store.get());
    scenes::RegisterAll(world);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    world.Frame();
    GameObject* button = world.FindAllByPath("SetMobileController").at(0);
    auto* face = button->GetComponent<game::ControlSelection>();
    ASSERT_NE(face, nullptr);
    struct Scheme {
        const char* set;
        icons::Icon icon;
        const char* lamp;
    };
    const Scheme schemes[] = {{"SteeringWheelControls", icons::Steering(), "SteeringIndicator"},
                              {"TouchButtonControls", icons::Arrows(), "ArrowIndicator"},
                              {"TiltControls", icons::Tilt(), "TiltIndicator"},
                              {"JoystickControls", icons::Stick(), "JoystickIndicator"}};
    std::vector<std::string> seen;
    for (int tap = 0; tap <= 4; ++tap) {
        world.Frame();
        const Scheme* on = nullptr;
        for (const Scheme& s : schemes)
            if (world.FindAllByPath(s.set).at(0)->activeInHierarchy()) {
                EXPECT_EQ(on, nullptr) << "two sets shown: " << on->set << ", " << s.set;
                on = &s;
            }
        ASSERT_NE(on, nullptr) << "tap " << tap;
        seen.push_back(on->set);
        EXPECT_EQ(face->Icon->shape(), on->icon) << on->set;
        for (const Scheme& s : schemes) {
            glm::vec4 lamp = world.FindAllByPath(s.lamp).at(0)->GetComponent<ui::Graphic>()->color();
            EXPECT_EQ(lamp, &s == on ? face->LitColor : face->UnlitColor) << on->set << ": " << s.lamp;
        }
        button->GetComponent<ui::Button>()->onClick.Invoke();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"SteeringWheelControls", "TouchButtonControls", "TiltControls",
                                              "JoystickControls", "SteeringWheelControls"}));
    world.Clear();
}

}  // namespace
