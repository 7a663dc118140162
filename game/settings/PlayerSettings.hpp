#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/input/input.hpp"

namespace engine {
class Store;
class World;
}

namespace game {

// The player's own settings beyond the menu's quality and sound: how the
// controls feel, which keys do what, how loud things are and how the game
// sits on the desktop. Each is saved under its own "Opt." key: a number, or
// for a key the key's name ("W", "Space"; KeyName), its place on the
// keyboard whatever the layout. A missing or out-of-range value reads as its
// default, which is how the game behaves without the setting. Set() stores
// the value and applies it at once.
class PlayerSettings {
public:
    enum class Id {
        TiltSensitivity,  // % of the tilt steering's gain (2.5 full lock per g)
        TiltDeadZone,     // hundredths of g of sideways lean that steer nothing
        KeySteering,      // % of full lock a held steering key asks for
        CameraDrag,       // % of the drive view's 0.3 degrees per dragged pixel
        MasterVolume,     // % of everything heard
        EffectsVolume,    // % of the effects (all but the ambient loop)
        Fullscreen,       // 1 fills the screen, 0 a window
        FrameCap,         // frames per second at most; 0 none
        TextSize,         // % of every label's designed size: 100, 125 or 150
        ReduceMotion,     // 1 holds still what moves only for show (the garage's turntable)
        // The keys (Kind::Key). The arrows drive as well, and Escape always
        // pauses a drive (and goes on with it) as the Pause key does.
        KeyThrottle,
        KeyBrake,  // brakes, then reverses
        KeyLeft,
        KeyRight,
        KeyHandbrake,
        KeyPause,
        KeyRecover,  // puts a stuck or overturned vehicle back on its wheels
        KeyView,     // held: the camera looks back
        Count
    };
    static constexpr int kCount = static_cast<int>(Id::Count);

    enum class Kind {
        Number,  // a whole number from min to max
        Key,     // an engine::KeyCode, saved by its name
    };

    struct Info {
        const char* key;    // the saved key
        const char* name;   // the panel's caption
        int defaultValue;   // a key's: its KeyCode
        int min, max;
        int step;           // one press of a pad or key on its slider
        Kind kind = Kind::Number;
    };
    static const Info& Of(Id id);
    static const std::array<Id, kCount>& All();

    // The saved value, or the default when it is missing or out of range (a
    // key: its KeyCode; a name that is none, or Escape, reads as the default).
    static int Get(Id id);
    // The same from a store the game has not been handed yet: what the app
    // reads before the world exists (the window).
    static int Get(Id id, const engine::Store& saved);
    // Clamps into range, saves, applies. Values a cycle offers (the frame
    // cap) snap to the nearest one offered. A key goes to BindKey.
    static void Set(Id id, int value);

    // The keys: each setting of Kind::Key, in the panel's order.
    static const std::vector<Id>& Keys();
    // Binds `key` to the action, saves and applies it. An action that had the
    // key already takes this one's old key in trade, so no key does two
    // things. Escape, the way back out that always pauses too, is no
    // action's: false, and nothing changes.
    static bool BindKey(Id id, engine::KeyCode key);
    // Every key back to its default, saved.
    static void ResetKeys();
    // The key bound to the action as last applied (no store read: for every
    // frame), and whether it went down this frame or is held.
    static engine::KeyCode Key(Id id);
    static bool KeyDown(Id id);
    static bool KeyHeld(Id id);
    // Pushes every saved value to the engine and the vehicle package; the
    // app calls it once the store is open.
    static void ApplyAll();
    // As the panel shows it: "100%", "0.05 g", "On", "60 fps", "None"; a key
    // by what it types on the player's layout ("W", "Z", "Space").
    static std::string Shown(Id id);

    // The frame caps the panel cycles through, in order.
    static constexpr std::array<int, 4> kFrameCaps{30, 60, 120, 0};
    static int NextFrameCap(int fps);
    // The text sizes, likewise.
    static constexpr std::array<int, 3> kTextSizes{100, 125, 150};
    // The value a tap on a choice row steps to: the next frame cap or text
    // size, the other value of an on/off setting.
    static int Next(Id id);

    // Grows with every Set and ApplyAll in that world, so whoever applies
    // settings outside the game (the window, the frame cap) can tell a change
    // without a callback.
    static unsigned changes(engine::World& world);
    // The drive view's turn per dragged pixel, in degrees, at `base` for 100%.
    static float CameraDegreesPerPixel(float base);

private:
    static void Apply(Id id, int value);
};

}  // namespace game
