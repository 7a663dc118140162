// The player's gamepad mappings in the config folder reach the game's pads.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/engine_host.hpp"
#include "app/options.hpp"
#include "engine/input/input.hpp"

namespace {

// Sets a variable for the scope, putting the old value back after.
struct SetEnv {
    std::string name;
    // Stays empty when the variable was not set at all, so the destructor unsets it rather than
    // leaving an empty string.
    std::optional<std::string> saved;
    // A null value unsets the variable for the scope. The old value is copied first, since setenv
    // may invalidate what getenv returned.
    SetEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) saved = v;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~SetEnv() {
        if (saved)
            setenv(name.c_str(), saved->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// Returns the device index, or a negative number on failure. Both calls describe the same pad, so
// the GUID read from the first also fits the second.
int AttachPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1209;
    desc.product_id = 0x0004;
    desc.name = "Config pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(GamepadMapping, TheConfigFoldersMappingFileMapsThePad) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // Without this, SDL drops button presses while the test's window lacks focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SetEnv noConfig("SDL_GAMECONTROLLERCONFIG", nullptr), noFile("SDL_GAMECONTROLLERCONFIG_FILE", nullptr);
    // The pad's GUID, as mapping lines name it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Attached only to read its GUID, then removed with the subsystem shut down, so the host
    // starts with no pad.
    int probe = AttachPad();
    ASSERT_GE(probe, 0) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
    SDL_JoystickDetachVirtual(probe);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);

    // mkdtemp fills in the X's in place, so afterwards dir holds the real path.
    std::string dir = (std::filesystem::temp_directory_path() / "bt-config-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    SetEnv config("XDG_CONFIG_HOME", dir.c_str());
    std::filesystem::create_directories(std::filesystem::path(dir) / "brambleton");
    // This player's pad has A and B the other way round.
    std::ofstream(std::filesystem::path(dir) / "brambleton" / "gamecontrollerdb.txt")
        << guid << ",Config pad,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux,\n";

    app::Options o;
    o.windowWidth = 320;
    o.windowHeight = 200;
    o.fps = 0;
    std::string error;
    {
        app::EngineHost host(o, error);
        ASSERT_TRUE(host.ok()) << error;
        int pad = AttachPad();
        ASSERT_GE(pad, 0) << SDL_GetError();
        // This frame lets the host open the new pad; SDL_JoystickFromInstanceID below finds only
        // opened joysticks.
        host.RunFrame();
        // Raw button 1 goes down. The file's a:b1 makes it A, so South is held; b:b0 leaves East
        // up. SDL_JoystickUpdate then turns the set state into events for the next frame.
        SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(pad)), 1, 1);
        SDL_JoystickUpdate();
        host.RunFrame();
        EXPECT_TRUE(engine::Input::gamepadConnected());
        EXPECT_TRUE(engine::Input::GetGamepadButton(engine::GamepadButton::South));
        EXPECT_FALSE(engine::Input::GetGamepadButton(engine::GamepadButton::East));
        SDL_JoystickDetachVirtual(pad);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
