#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.hpp"

union SDL_Event;

namespace engine {

// A key by where it is on the keyboard, named after what it types on a US
// layout: KeyCode::W is the key above S whatever the player's layout puts on
// it, so the left hand finds the same keys to drive with on any keyboard
// (SDL's scancodes). What a key types is its label (Input::KeyLabel).
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    KeypadPlus, KeypadMinus, Minus, Equals,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftAlt, RightAlt, Insert, Delete, Home, End, PageUp, PageDown,
    Semicolon, Quote, Comma, Period, Slash, Backslash, LeftBracket, RightBracket, BackQuote,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadMultiply, KeypadDivide, KeypadPeriod,
    Count
};

// "A", "UpArrow", "KeypadPlus", "Escape", ... as scripts, tools and saved
// settings write them; KeyCode::None when unknown.
KeyCode KeyFromName(const std::string& name);
const char* KeyName(KeyCode key);
// The SDL scancode of the key at that place (SDL_SCANCODE_UNKNOWN for None),
// for whoever makes SDL's events: the scenario runner, tests.
int SdlScancode(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Screen positions are in window pixels with the origin at the BOTTOM-left,
// as game code expects from an engine; UI code converts where it needs to.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton { South, East, West, North, LeftShoulder, RightShoulder, Start, Back,
                           DPadUp, DPadDown, DPadLeft, DPadRight, Count };

// "A", "B", "X", "Y", "LB", "RB", "Start", "Back", "Up", "Down", "Left",
// "Right", as scripts write them (A is the south button); Count when unknown.
GamepadButton GamepadButtonFromName(const std::string& name);
const char* GamepadButtonName(GamepadButton button);

// Read side: what game code asks each frame. Edges (down/up) hold for the one
// frame in which they happened.
namespace Input {

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);

bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
glm::vec2 mousePosition();         // bottom-left origin

int touchCount();
Touch GetTouch(int index);
const std::vector<Touch>& touches();
// On desktop the left mouse button acts as finger 0 (unless real touches exist).
bool mouseActsAsTouch();
void set_mouseActsAsTouch(bool on);

// Accelerometer in g; on desktop emulated by keys (see input.cpp).
glm::vec3 acceleration();

// Every pad plugged in plays at once: an axis reads the one pushed furthest
// (-1..1, triggers 0..1), a button is held while any pad holds it.
float GetGamepadAxis(GamepadAxis axis);
bool GetGamepadButton(GamepadButton button);
// Pressed or released on a pad since the last frame (a press and release
// between two frames shows as both, so a quick tap is never lost).
bool GetGamepadButtonDown(GamepadButton button);
bool GetGamepadButtonUp(GamepadButton button);
// Any pad plugged in.
bool gamepadConnected();
int gamepadCount();

// Cursor: shown/hidden and locked to the window (windowed runs honour it).
// The mouse moving since the last frame (the mouse, not a finger).
bool mouseMoved();
bool cursorVisible();
void set_cursorVisible(bool on);
bool cursorLocked();
void set_cursorLocked(bool on);
// While on, a key press or a pad's button or push hides the cursor until the
// mouse moves (driving by keys or pad); off brings it back.
bool cursorHidesOnKeys();
void set_cursorHidesOnKeys(bool on);
// What the window shows: visible, and not hidden by keys.
bool cursorShown();

// Window size in pixels, which screen positions refer to.
glm::ivec2 screenSize();

// What the key at that place types on the player's layout, for showing it:
// "W" on a US keyboard, "Z" on a French one; "Space", "Up", "Esc" ...
std::string KeyLabel(KeyCode key);

}  // namespace Input

// Write side: whoever owns the events (SDL, tests, the scenario runner, an
// autopilot) feeds them between frames to the world they drive; each world
// has input of its own, which its frames read through Input above.
namespace InputFeed {

void SetScreenSize(World& world, glm::ivec2 size);
// The window's size in its own coordinates, in which mouse events come; it
// differs from the screen's pixels on high-DPI displays.
void SetWindowSize(World& world, glm::ivec2 size);
// A key at that place pressed or let go.
void KeyDown(World& world, KeyCode key);
void KeyUp(World& world, KeyCode key);
// What the key at that place types on the player's layout (empty: what it
// types on a US one); ReadKeyboardLayout asks SDL for all of them, as the
// host does at start and SDL's keymap-changed event does after.
void SetKeyLabel(World& world, KeyCode key, std::string label);
void ResetKeyLabels(World& world);
void ReadKeyboardLayout(World& world);
// Pointer positions in window pixels with a TOP-left origin, as SDL reports them.
void MouseMove(World& world, glm::vec2 topLeftPos);
void MouseButton(World& world, int button, bool down);
void TouchDown(World& world, int fingerId, glm::vec2 topLeftPos);
void TouchMove(World& world, int fingerId, glm::vec2 topLeftPos);
void TouchUp(World& world, int fingerId, glm::vec2 topLeftPos);
void SetAcceleration(World& world, glm::vec3 g);
// Pads by the host's number for each (SDL's instance id): plugged in, pulled
// out (what it held is let go; the others play on), and what each reports.
// What a pad reports before it is plugged in counts, but gamepadConnected()
// says no until it is.
void GamepadAdded(World& world, int pad);
void GamepadRemoved(World& world, int pad);
void SetGamepadAxis(World& world, int pad, GamepadAxis axis, float value);
void SetGamepadButton(World& world, int pad, GamepadButton button, bool down);
// The same for pad 0, the one pad of scripts and tests.
void SetGamepadAxis(World& world, GamepadAxis axis, float value);
void SetGamepadButton(World& world, GamepadButton button, bool down);
void SetGamepadConnected(World& world, bool connected);
// Translates one SDL event (keys, mouse, fingers, controllers, sensors). The
// window opens and closes the controllers themselves (engine/platform).
void HandleSdlEvent(World& world, const SDL_Event& event);
// Drops everything held (window lost focus, app backgrounded).
void ReleaseAll(World& world);

// Read back by whoever drives the world from outside its frames: whether a
// finger, the left mouse button or a pushed stick is held as of its last
// frame (the host's idle frame rate), and Input::cursorShown() of that world.
bool Holding(World& world);
bool CursorShown(World& world);

}  // namespace InputFeed

// Turns the events fed since the last frame into this frame's state; add it
// first among the world's systems.
class InputSystem final : public WorldSystem {
public:
    void BeginFrame() override;
};

}  // namespace engine
