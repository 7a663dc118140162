// Which drive a play scene is: read once as the scene is built, and kept by
// the scene whatever the store says afterwards.
#include <glm/glm.hpp>

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/ui/event_system.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/state/ChosenDrive.hpp"
#include "game_fixture.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/build_list.hpp"

namespace {

using engine::GameObject;

struct ChosenDriveTest : GameTest {};

TEST_F(ChosenDriveTest, ReadsTheModeItsLevelTheVehicleAndTheWeather) {
    struct Case {
        const char* what;
        int mode;  // stored under "Mode"
        int car;   // stored under "Car"; 0: a text
        int weather;
        int wantMode, wantLevel, wantVehicle;
    };
    // The level keys hold 4, 7 and 9, so reading the wrong mode's shows.
    const Case cases[] = {
        {"track", 1, 2, 0, 1, 4, 2},
        {"stunt", 2, 5, 1, 2, 7, 5},
        {"spline road", 3, 1, 1, 3, 9, 1},
        {"no mode: no level", 0, 3, 0, 0, 0, 3},
        {"a mode past 3", 4, 3, 0, 0, 0, 3},
        {"a vehicle past 5 drives vehicle 1", 1, 6, 0, 1, 4, 1},
        {"a vehicle stored as a text drives vehicle 1", 2, 0, 0, 2, 7, 1},
    };
    for (const Case& c : cases) {
        engine::Prefs::SetInt("Level", 4);
        engine::Prefs::SetInt("LevelStunt", 7);
        engine::Prefs::SetInt("LevelSpline", 9);
        engine::Prefs::SetInt("Mode", c.mode);
        if (c.car)
            engine::Prefs::SetInt("Car", c.car);
        else
            engine::Prefs::SetString("Car", "Jeep");
        game::pLAYui::WhichWeather() = c.weather;
        auto* drive = GameObject::Create("ChosenDrive")->AddComponent<game::ChosenDrive>();
        drive->Read();
        EXPECT_EQ(drive->mode, c.wantMode) << c.what;
        EXPECT_EQ(drive->level, c.wantLevel) << c.what;
        EXPECT_EQ(drive->vehicle, c.wantVehicle) << c.what;
        EXPECT_EQ(drive->weather, c.weather) << c.what;
        EXPECT_EQ(drive->keys() != nullptr, c.wantMode != 0) << c.what;
    }
}

// The real play scene, with the systems a headless run has.
struct PlaySceneTest : GameTest {
    engine::InputSystem input;
    engine::PhysicsSystem physics;
    engine::ui::EventSystem ui;

    PlaySceneTest() {
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.AddSystem(&ui);
        scenes::RegisterAll(world);
        net.SetFill(false);
    }
    ~PlaySceneTest() override {
        world.Clear();
        for (engine::WorldSystem* s : std::initializer_list<engine::WorldSystem*>{&input, &physics, &ui})
            world.RemoveSystem(s);
    }
};

// Another copy of the game on the same save may choose a new drive while this
// one's play scene is loading: the scene drives what it was built for, with
// the vehicle at that level's start.
TEST_F(PlaySceneTest, TheDriveIsTheOneChosenWhenItsSceneWasBuilt) {
    engine::Prefs::SetInt("Mode", 1);
    engine::Prefs::SetInt("Level", 2);
    engine::Prefs::SetInt("Car", 3);
    world.LoadSceneNow(0);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    // Built, and its set-up not run yet.
    engine::Prefs::SetInt("Mode", 2);
    engine::Prefs::SetInt("LevelStunt", 5);
    engine::Prefs::SetInt("Car", 1);
    Seconds(0.05);
    ASSERT_EQ(world.activeSceneName(), "PlayScene");
    GameObject* car3 = world.Find("car3");
    ASSERT_NE(car3, nullptr) << "vehicle 3 is not the one driving";
    EXPECT_EQ(world.Find("car1"), nullptr) << "vehicle 1 is driving";
    EXPECT_NE(world.Find("TrackLevel2"), nullptr) << "track level 2 is not on";
    EXPECT_EQ(world.Find("StuntLevel5"), nullptr);
    GameObject* start = world.Find("car3Start");
    ASSERT_NE(start, nullptr);
    glm::vec3 off = car3->transform().position() - start->transform().position();
    EXPECT_LT(glm::length(glm::vec2(off.x, off.z)), 0.5f) << "vehicle 3 is not at the level's start";
}

}  // namespace
