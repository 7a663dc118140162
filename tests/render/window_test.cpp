#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

namespace {

// A virtual game controller, as SDL makes one without hardware.
int AttachPad(Uint16 product = 0x0001, const char* name = "Test pad") {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1209;
    desc.product_id = product;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

SDL_Joystick* StickAt(int index) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }

// Device numbers close up as pads go; an instance id stays.
int IndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

}  // namespace

// Two pads at once: each is opened as it comes and closed as it goes, and
// pulling one out leaves the other playing.
TEST(Window, TwoPadsPlayAndOnePulledOutIsClosedWhileTheOtherPlaysOn) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    auto w = Window::Create(WindowOptions{.hidden = true}, &error);
    if (!w) GTEST_SKIP() << "no display: " << error;
    GpuTest::openedWindow = true;
    World world;
    auto pump = [&] { w->PollEvents([&](const SDL_Event& e) { InputFeed::HandleSdlEvent(world, e); }); };
    int first = AttachPad(0x0001), second = AttachPad(0x0002);
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_GE(second, 0) << SDL_GetError();
    SDL_JoystickID firstId = SDL_JoystickGetDeviceInstanceID(first);
    SDL_JoystickID secondId = SDL_JoystickGetDeviceInstanceID(second);
    pump();
    EXPECT_NE(SDL_GameControllerFromInstanceID(firstId), nullptr);
    EXPECT_NE(SDL_GameControllerFromInstanceID(secondId), nullptr);
    SDL_JoystickSetVirtualButton(StickAt(first), SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(StickAt(second), SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickUpdate();
    pump();
    ASSERT_TRUE(Input::GetGamepadButton(GamepadButton::South));

    ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
    pump();
    // The one pulled out is closed; the other still steers.
    EXPECT_EQ(SDL_GameControllerFromInstanceID(firstId), nullptr);
    EXPECT_NE(SDL_GameControllerFromInstanceID(secondId), nullptr);
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_LT(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.9f);

    // Plugged in again, it is a pad of its own once more.
    SDL_JoystickID againId = SDL_JoystickGetDeviceInstanceID(AttachPad(0x0001));
    ASSERT_GE(againId, 0) << SDL_GetError();
    pump();
    EXPECT_NE(SDL_GameControllerFromInstanceID(againId), nullptr);
    EXPECT_EQ(Input::gamepadCount(), 2);

    SDL_JoystickDetachVirtual(IndexOf(secondId));
    SDL_JoystickDetachVirtual(IndexOf(againId));
    pump();
    EXPECT_EQ(SDL_GameControllerFromInstanceID(secondId), nullptr);
    EXPECT_FALSE(Input::gamepadConnected());
}

// The player's own mappings: a gamecontrollerdb.txt the host points the
// window at, and SDL_GAMECONTROLLERCONFIG over it.
TEST(Window, APlayersMappingFileAndTheEnvironmentMapThePad) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Unset config("SDL_GAMECONTROLLERCONFIG"), configFile("SDL_GAMECONTROLLERCONFIG_FILE");
    // The pad's GUID, as SDL names it in mapping lines.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    int probe = AttachPad(0x0003, "Mapped pad");
    ASSERT_GE(probe, 0) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
    SDL_JoystickDetachVirtual(probe);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);

    std::string dir = (std::filesystem::temp_directory_path() / "bt-pads-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(dir) / "gamecontrollerdb.txt";
    // The file swaps A and B: the pad's button 1 is A.
    std::ofstream(file) << "# mine\n" << guid << ",Mapped pad,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux,\n";

    struct Case {
        const char* what;
        const char* environment;  // SDL_GAMECONTROLLERCONFIG, or nullptr
        int southButton;          // the pad's button that reads as A
    };
    for (const Case& c : {Case{"the file", nullptr, 1},
                          Case{"the environment over the file", "a:b2,b:b0,leftx:a0,lefty:a1,platform:Linux,", 2}}) {
        SCOPED_TRACE(c.what);
        if (c.environment) setenv("SDL_GAMECONTROLLERCONFIG", (std::string(guid) + ",Mapped pad," + c.environment).c_str(), 1);
        std::string error;
        auto w = Window::Create(WindowOptions{.gamepadMappings = file, .hidden = true}, &error);
        if (!w) GTEST_SKIP() << "no display: " << error;
        GpuTest::openedWindow = true;
        World world;
        auto pump = [&] { w->PollEvents([&](const SDL_Event& e) { InputFeed::HandleSdlEvent(world, e); }); };
        int pad = AttachPad(0x0003, "Mapped pad");
        ASSERT_GE(pad, 0) << SDL_GetError();
        pump();
        ASSERT_TRUE(Input::gamepadConnected());
        SDL_JoystickSetVirtualButton(StickAt(pad), c.southButton, 1);
        SDL_JoystickUpdate();
        pump();
        EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
        EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::East));
        SDL_JoystickDetachVirtual(pad);
        pump();
        unsetenv("SDL_GAMECONTROLLERCONFIG");
    }
    std::filesystem::remove_all(dir);
}
