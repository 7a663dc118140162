// No frame of play walks every object or component: the real menu driven by
// keys and the real play scene driven by the autopilot from its start to the
// finish, counting the world's full scans frame by frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/ui/event_system.hpp"
#include "game/drive/LevelAutopilot.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/menus/MenuNavigation.hpp"
#include "game_fixture.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/build_list.hpp"

namespace {

namespace InputFeed = engine::InputFeed;
using engine::KeyCode;

// The real scenes with the systems a run has that the scenes use headless.
struct FrameScanTest : GameTest {
    engine::InputSystem input;
    engine::PhysicsSystem physics;
    engine::ui::EventSystem ui;
    std::vector<std::string> scanned;  // "frame N (scene): K scans", for each frame that scanned

    FrameScanTest() {
        world.RemoveSystem(&ads);
        world.RemoveSystem(&audio);
        for (engine::WorldSystem* s : std::initializer_list<engine::WorldSystem*>{&input, &physics, &ads, &audio, &ui})
            world.AddSystem(s);
        scenes::RegisterAll(world);
    }
    ~FrameScanTest() override {
        world.Clear();
        for (engine::WorldSystem* s : std::initializer_list<engine::WorldSystem*>{&input, &physics, &ui})
            world.RemoveSystem(s);
    }
    // `alongside`: what the app does around each frame, counted with it.
    void Frame(const std::function<void()>& alongside = [] {}) {
        std::uint64_t before = world.fullScans();
        alongside();
        static_cast<engine::ManualClock&>(world.clock()).Advance(1.0 / 60);
        world.Frame();
        if (std::uint64_t n = world.fullScans() - before; n > 0 && scanned.size() < 10)
            scanned.push_back("frame " + std::to_string(engine::Time::frameCount()) + " (" + world.activeSceneName() +
                              "): " + std::to_string(n) + " scans");
    }
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
    }
    void Tap(KeyCode key) {
        InputFeed::KeyDown(world, key);
        Frame();
        InputFeed::KeyUp(world, key);
        Frames(0.3);
    }
};

TEST_F(FrameScanTest, TheMenuDrivenByKeysScansNothing) {
    world.LoadSceneNow(world.SceneIndex("MainScene"));
    Frames(2.2);
    auto* keys = world.FindObjectOfType<game::MenuNavigation>();
    ASSERT_NE(keys, nullptr);
    // Into the garage and out, then round the main panel.
    std::vector<std::string> focus;
    for (KeyCode key : {KeyCode::Return, KeyCode::Escape, KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                        KeyCode::UpArrow, KeyCode::RightArrow}) {
        Tap(key);
        focus.push_back(keys->focused() ? keys->focused()->gameObject().name() : "none");
    }
    Frames(1.0);
    ASSERT_EQ(world.activeSceneName(), "MainScene");
    EXPECT_EQ(focus, (std::vector<std::string>{"PlayButton", "PlayClick", "RateUs", "BirdsOrWindBirds", "PrivacyPolicy",
                                                "OnSettingClick", "RateUs"}));
    EXPECT_EQ(scanned, std::vector<std::string>{});
}

// As `--level 1:1 --autodrive` runs it: the boot scene for the managers, then
// the drive, the autopilot looked for and the result read each frame.
TEST_F(FrameScanTest, ADriveByTheAutopilotScansNothingFromStartToFinish) {
    engine::Prefs::SetInt("Mode", 1);
    engine::Prefs::SetInt("Level", 1);
    engine::Prefs::SetInt("Car", 1);
    net.SetFill(false);
    world.LoadSceneNow(0);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    game::LevelAutopilot* switchedOn = nullptr;
    engine::Ref<game::pLAYui> play;
    auto result = [&] { return play ? play->result() : game::pLAYui::Result::None; };
    for (int frame = 0; frame < 200 * 60 && result() == game::pLAYui::Result::None; ++frame)
        Frame([&] {
            if (auto* pilot = game::LevelAutopilot::Active(); pilot && pilot != switchedOn) {
                pilot->SetOn(true);
                switchedOn = pilot;
            }
            play = world.FindObjectOfType<game::pLAYui>();
        });
    ASSERT_NE(switchedOn, nullptr);
    ASSERT_EQ(result(), game::pLAYui::Result::Complete);
    EXPECT_EQ(scanned, std::vector<std::string>{});
}

}  // namespace
