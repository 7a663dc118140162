#pragma once
#include <array>
#include <string>

namespace engine {
class Store;
class World;
}

namespace game {

// The player's own settings beyond the menu's quality and sound: how the
// controls feel, how loud things are and how the game sits on the desktop.
// Each is one whole number saved under its own "Opt." key; a missing or
// out-of-range value reads as its default, which is how the game behaves
// without the setting. Set() stores the value and applies it at once.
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
        Count
    };
    static constexpr int kCount = static_cast<int>(Id::Count);

    struct Info {
        const char* key;    // the saved key
        const char* name;   // the panel's caption
        int defaultValue;
        int min, max;
        int step;           // one press of a pad or key on its slider
    };
    static const Info& Of(Id id);
    static const std::array<Id, kCount>& All();

    // The saved value, or the default when it is missing or out of range.
    static int Get(Id id);
    // The same from a store the game has not been handed yet: what the app
    // reads before the world exists (the window).
    static int Get(Id id, const engine::Store& saved);
    // Clamps into range, saves, applies. Values a cycle offers (the frame
    // cap) snap to the nearest one offered.
    static void Set(Id id, int value);
    // Pushes every saved value to the engine and the vehicle package; the
    // app calls it once the store is open.
    static void ApplyAll();
    // As the panel shows it: "100%", "0.05 g", "On", "60 fps", "None".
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
