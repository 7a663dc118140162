#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/input/input.hpp"
#include "engine/platform/window.hpp"
#include "tests/render/gpu_fixture.hpp"

using namespace engine;

namespace {

// Unsets a variable for the scope, putting it back after.
struct Unset {
    std::string name;
    std::optional<std::string> saved;
    explicit Unset(std::string n) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) saved = v;
        unsetenv(name.c_str());
    }
    ~Unset() {
        if (saved) setenv(name.c_str(), saved->c_str(), 1);
    }
};

}  // namespace

TEST(Window, WithoutADisplayCreationFailsWithAOneLineReason) {
    Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    std::string error;
    auto w = Window::Create(WindowOptions{.hidden = true}, &error);
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(FrameLimiter, HoldsFramesToThePeriodWithoutCatchingUpBursts) {
    FrameLimiter cap(10.0);  // 0.1 s a frame
    struct Step {
        double now, wait;
    };
    // Frame ends at `now`; the limiter says how long to sleep.
    const Step steps[] = {
        {0.00, 0.00},  // the first frame sets the schedule
        {0.02, 0.08},  // quick frame: sleep to 0.1
        {0.13, 0.07},  // next due at 0.2
        {0.45, 0.00},  // far behind: no burst of short frames, the schedule restarts
        {0.50, 0.05},  // due at 0.55
    };
    for (const Step& s : steps) EXPECT_NEAR(cap.Delay(s.now), s.wait, 1e-9) << "at " << s.now;
    cap.set_maxFps(0.0);
    EXPECT_EQ(cap.Delay(0.51), 0.0);
}

// A pad plugged into the machine must reach the game's input through the
// window's event loop, as the engine host wires it.
TEST(Window, APadPluggedInReachesTheGamesInput) {
    // The test's window is hidden, so never focused; SDL drops pad events of an unfocused window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    auto w = Window::Create(WindowOptions{.hidden = true}, &error);
    if (!w) GTEST_SKIP() << "no display: " << error;
    GpuTest::openedWindow = true;
    World world;
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << "the joystick subsystem is not running: " << SDL_GetError();
    auto pump = [&] {
        w->PollEvents([&](const SDL_Event& e) { InputFeed::HandleSdlEvent(world, e); });
    };
    pump();
    EXPECT_TRUE(Input::gamepadConnected());
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickUpdate();
    pump();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.9f);
    SDL_JoystickDetachVirtual(index);
}
