// The play scene as built, before its first frame.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/icons.hpp"
#include "game/drive/ControlSelection.hpp"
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
