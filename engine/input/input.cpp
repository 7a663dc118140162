/*
 * Collects input from SDL or from direct calls and turns it into a picture of the frame that game
 * code polls. The InputFeed functions queue key, mouse and touch events in the world's State,
 * while pad and tilt values are written at once and pad button changes wait as pending edges.
 * InputSystem::BeginFrame clears the last frame's edges, plays the queue in order and rebuilds the
 * touch list, so keys and touches change there and not when they arrive. Events carry positions
 * from the top left; the Input functions give them from the bottom left. Input reads the current
 * world's State, InputFeed the world it is given.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <variant>

#include <SDL2/SDL.h>

#include "engine/core/time.hpp"

namespace engine {
namespace {

// Sizes the per-key arrays, so Count must stay the last KeyCode and the values before it must run
// on from 0.
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kMouseButtons = 3;
// HandleSdlEvent adds 1 to SDL's finger ids, so SDL's finger 0 becomes 1 and does not collide with
// the mouse.
constexpr int kMouseFinger = 0;  // the finger the desktop mouse plays

// A negative finger marks the mouse, which sends only moves this way; its buttons travel as
// MouseButtonEvent.
struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    int finger;
    glm::vec2 pos;  // top-left origin
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
// The index is checked before queuing, and BeginFrame relies on that when it uses it on the mouse
// arrays.
struct MouseButtonEvent {
    int button;
    bool down;
};
using Event = std::variant<PointerEvent, KeyEvent, MouseButtonEvent>;

constexpr int kAxes = static_cast<int>(GamepadAxis::Count);
constexpr int kButtons = static_cast<int>(GamepadButton::Count);
// The pad scripts and tests play with.
constexpr int kDefaultPad = 0;

// The pad's live values, written as they arrive rather than queued. An entry appears the first
// time a pad is mentioned, even before it is reported as plugged in.
struct Pad {
    bool plugged = false;
    std::array<float, kAxes> axes{};
    std::array<bool, kButtons> buttons{};
};

struct State {
    glm::ivec2 screen{1280, 720};
    // Events since the last BeginFrame, oldest first, with any it put off at the front.
    std::vector<Event> queue;

    // `held` lasts from frame to frame; `down` and `up` are edges that live for one. A key pressed
    // and released between two frames has both edges set and is not held.
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    // Kept as it arrives and flipped on reading, so a changed screen height is taken into account.
    glm::vec2 mouseTopLeft{0.0f};

    // Unlike the queued events, these positions are already counted from the bottom left.
    std::map<int, Touch> fingers;  // real touches by SDL finger
    std::vector<Touch> touches;    // this frame's view
    bool mouseAsTouch = true;
    // Stays true through the frame that shows the touch as Ended; `mouseTouch` means something
    // only while this is set.
    bool mouseTouchActive = false;
    Touch mouseTouch;

    // In g; the starting value is a device lying flat.
    glm::vec3 accel{0.0f, 0.0f, -1.0f};
    // Set by the first real reading and not cleared again, which ends the keyboard's tilt for this
    // world.
    bool accelFromDevice = false;
    std::map<int, Pad> pads;  // by the host's number
    // Changes since the last frame, made edges by BeginFrame.
    std::array<bool, kButtons> pendingDown{}, pendingUp{};
    // Pad button edges for this frame, taken over from the pending ones.
    std::array<bool, kButtons> buttonDown{}, buttonUp{};
    bool mouseMovedPending = false;
    bool mouseMoved = false;

    bool cursorVisible = true;
    bool cursorLocked = false;
    bool cursorHidesOnKeys = false;
    // Kept apart from `cursorVisible`, so hiding the pointer during key play does not overwrite
    // what the game asked for.
    bool hiddenByKeys = false;
    glm::ivec2 window{0};  // window coordinates (mouse events); 0: the same as the screen's pixels
    std::array<std::string, kKeys> labels{};  // what each key types on this layout; empty: as on a US one
};

// What game code reads: the input of the world whose frame is running.
const State& S() { return CurrentState<State>(); }
// What the host, the runner or a test feeds: the world it drives.
State& Fed(World& world) { return world.State<State>(); }

// At a height of 720, (100, 20) becomes (100, 700). The same flip turns the position back, as
// ReleaseAll does.
glm::vec2 ToBottomLeft(const State& s, glm::vec2 p) { return {p.x, static_cast<float>(s.screen.y) - p.y}; }

// Each key's name (scripts, saved settings), its place (SDL's scancode) and
// what it types on a US layout, in KeyCode's order.
struct KeyInfo {
    std::string name;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    std::string label;
};

// Built once, on first use, and indexed by KeyCode. References and name pointers taken from it
// stay valid for the rest of the program.
const std::array<KeyInfo, kKeys>& Keys() {
    static const std::array<KeyInfo, kKeys> table = [] {
        std::array<KeyInfo, kKeys> t{};
        auto at = [&](KeyCode k) -> KeyInfo& { return t[static_cast<std::size_t>(k)]; };
        at(KeyCode::None) = {"None", SDL_SCANCODE_UNKNOWN, ""};
        // Relies on A to Z being consecutive both in KeyCode and in SDL's scancodes.
        for (int i = 0; i < 26; ++i) {
            std::string letter(1, static_cast<char>('A' + i));
            at(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i)) = {
                letter, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), letter};
        }
        // SDL counts the digits from 1 to 9, then 0.
        for (int d = 0; d < 10; ++d)
            at(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d)) = {
                "Alpha" + std::to_string(d),
                d == 0 ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + d - 1), std::to_string(d)};
        for (int f = 0; f < 12; ++f)
            at(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f)) = {
                "F" + std::to_string(f + 1), static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + f), "F" + std::to_string(f + 1)};
        // The keypad's 0 also comes after its 9: d = 4 gives SDL_SCANCODE_KP_1 + 3, which is
        // SDL_SCANCODE_KP_4.
        for (int d = 0; d < 10; ++d)
            at(static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + d)) = {
                "Keypad" + std::to_string(d),
                d == 0 ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + d - 1),
                "Keypad " + std::to_string(d)};
        // Keys that form no run are listed singly. A new KeyCode outside the runs above needs a
        // row here, or it keeps an empty name and an unknown scancode.
        const struct {
            KeyCode key;
            const char* name;
            SDL_Scancode scancode;
            const char* label;
        } rest[] = {
            {KeyCode::UpArrow, "UpArrow", SDL_SCANCODE_UP, "Up"},
            {KeyCode::DownArrow, "DownArrow", SDL_SCANCODE_DOWN, "Down"},
            {KeyCode::LeftArrow, "LeftArrow", SDL_SCANCODE_LEFT, "Left"},
            {KeyCode::RightArrow, "RightArrow", SDL_SCANCODE_RIGHT, "Right"},
            {KeyCode::Space, "Space", SDL_SCANCODE_SPACE, "Space"},
            {KeyCode::Return, "Return", SDL_SCANCODE_RETURN, "Enter"},
            {KeyCode::Escape, "Escape", SDL_SCANCODE_ESCAPE, "Esc"},
            {KeyCode::Backspace, "Backspace", SDL_SCANCODE_BACKSPACE, "Backspace"},
            {KeyCode::Tab, "Tab", SDL_SCANCODE_TAB, "Tab"},
            {KeyCode::LeftShift, "LeftShift", SDL_SCANCODE_LSHIFT, "Left Shift"},
            {KeyCode::RightShift, "RightShift", SDL_SCANCODE_RSHIFT, "Right Shift"},
            {KeyCode::LeftControl, "LeftControl", SDL_SCANCODE_LCTRL, "Left Ctrl"},
            {KeyCode::RightControl, "RightControl", SDL_SCANCODE_RCTRL, "Right Ctrl"},
            {KeyCode::KeypadPlus, "KeypadPlus", SDL_SCANCODE_KP_PLUS, "Keypad +"},
            {KeyCode::KeypadMinus, "KeypadMinus", SDL_SCANCODE_KP_MINUS, "Keypad -"},
            {KeyCode::Minus, "Minus", SDL_SCANCODE_MINUS, "-"},
            {KeyCode::Equals, "Equals", SDL_SCANCODE_EQUALS, "="},
            {KeyCode::LeftAlt, "LeftAlt", SDL_SCANCODE_LALT, "Left Alt"},
            {KeyCode::RightAlt, "RightAlt", SDL_SCANCODE_RALT, "Right Alt"},
            {KeyCode::Insert, "Insert", SDL_SCANCODE_INSERT, "Insert"},
            {KeyCode::Delete, "Delete", SDL_SCANCODE_DELETE, "Delete"},
            {KeyCode::Home, "Home", SDL_SCANCODE_HOME, "Home"},
            {KeyCode::End, "End", SDL_SCANCODE_END, "End"},
            {KeyCode::PageUp, "PageUp", SDL_SCANCODE_PAGEUP, "Page Up"},
            {KeyCode::PageDown, "PageDown", SDL_SCANCODE_PAGEDOWN, "Page Down"},
            {KeyCode::Semicolon, "Semicolon", SDL_SCANCODE_SEMICOLON, ";"},
            {KeyCode::Quote, "Quote", SDL_SCANCODE_APOSTROPHE, "'"},
            {KeyCode::Comma, "Comma", SDL_SCANCODE_COMMA, ","},
            {KeyCode::Period, "Period", SDL_SCANCODE_PERIOD, "."},
            {KeyCode::Slash, "Slash", SDL_SCANCODE_SLASH, "/"},
            {KeyCode::Backslash, "Backslash", SDL_SCANCODE_BACKSLASH, "\\"},
            {KeyCode::LeftBracket, "LeftBracket", SDL_SCANCODE_LEFTBRACKET, "["},
            {KeyCode::RightBracket, "RightBracket", SDL_SCANCODE_RIGHTBRACKET, "]"},
            {KeyCode::BackQuote, "BackQuote", SDL_SCANCODE_GRAVE, "`"},
            {KeyCode::KeypadEnter, "KeypadEnter", SDL_SCANCODE_KP_ENTER, "Keypad Enter"},
            {KeyCode::KeypadMultiply, "KeypadMultiply", SDL_SCANCODE_KP_MULTIPLY, "Keypad *"},
            {KeyCode::KeypadDivide, "KeypadDivide", SDL_SCANCODE_KP_DIVIDE, "Keypad /"},
            {KeyCode::KeypadPeriod, "KeypadPeriod", SDL_SCANCODE_KP_PERIOD, "Keypad ."},
        };
        for (const auto& r : rest) at(r.key) = {r.name, r.scancode, r.label};
        return t;
    }();
    return table;
}

// A value outside the enum gets None's entry, so the reference returned is always to a real
// element.
const KeyInfo& Info(KeyCode k) {
    int i = static_cast<int>(k);
    return Keys()[static_cast<std::size_t>(i >= 0 && i < kKeys ? i : 0)];
}

// The key at an SDL scancode; None for places the game has no name for.
KeyCode FromScancode(SDL_Scancode sc) {
    static const std::array<KeyCode, SDL_NUM_SCANCODES> byScancode = [] {
        std::array<KeyCode, SDL_NUM_SCANCODES> a{};
        a.fill(KeyCode::None);
        // Turns the Keys table round, so the two directions cannot disagree. A key without a
        // scancode would land in slot 0, which the lookup below does not reach.
        for (int i = 1; i < kKeys; ++i) a[Keys()[static_cast<std::size_t>(i)].scancode] = static_cast<KeyCode>(i);
        a[SDL_SCANCODE_AC_BACK] = KeyCode::Escape;  // the phone's back button
        return a;
    }();
    return sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES ? byScancode[sc] : KeyCode::None;
}

// Keys whose label depends on the layout: what they type is a character.
bool TypesACharacter(KeyCode k) {
    // Compares by position in KeyCode: the letters and digits must stay in one stretch, and so
    // must Semicolon to BackQuote. A key added inside either stretch is treated as typing a
    // character.
    int i = static_cast<int>(k);
    return (i >= static_cast<int>(KeyCode::A) && i <= static_cast<int>(KeyCode::Alpha9)) || k == KeyCode::Minus ||
           k == KeyCode::Equals || (i >= static_cast<int>(KeyCode::Semicolon) && i <= static_cast<int>(KeyCode::BackQuote));
}

// SDL numbers the middle button before the right one; here right is 1 and middle 2. Other buttons
// give -1, which MouseButton drops.
int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Indexed by GamepadButton, so the names must follow the enum's order. With fewer names than
// buttons the last entries would be null pointers.
constexpr std::array<const char*, kButtons> kPadNames = {
    "A", "B", "X", "Y", "LB", "RB", "Start", "Back", "Up", "Down", "Left", "Right"};

// The pointer is seen when the game wants it and key or pad play has not hidden it; the lock plays
// no part.
bool Shown(const State& s) { return s.cursorVisible && !s.hiddenByKeys; }

bool IsHeld(const State& s, KeyCode k) { return k != KeyCode::None && s.held[static_cast<int>(k)]; }

// What the pads say together: an axis pushed furthest, a button any holds.
// (A pad not plugged in yet is heard too: whoever reads a pad asks
// gamepadConnected() first.)
float PadAxis(const State& s, int axis) {
    // Compares by size but keeps the sign: 0.3 on one pad and -0.8 on another give -0.8. On a tie
    // the pad with the lower number wins.
    float v = 0.0f;
    for (const auto& [id, pad] : s.pads)
        if (std::abs(pad.axes[axis]) > std::abs(v)) v = pad.axes[axis];
    return v;
}
// `except` leaves one pad out, so a caller can ask whether another one still holds the button. The
// default of -1 leaves none out, as the pads SDL reports have ids from 0 up.
bool PadButton(const State& s, int button, int except = -1) {
    for (const auto& [id, pad] : s.pads)
        if (id != except && pad.buttons[button]) return true;
    return false;
}

// Desktop tilt: Q and E lean the device left and right, easing back when let go.
void EmulateTilt(State& s) {
    if (s.accelFromDevice) return;
    // Holding both keys cancels out to level.
    float target = (IsHeld(s, KeyCode::E) ? 0.6f : 0.0f) - (IsHeld(s, KeyCode::Q) ? 0.6f : 0.0f);
    // Covers a share of the remaining way: at 60 frames a second that is 6 / 60 = 0.1, so the
    // first step from 0 towards 0.6 reaches 0.06. The cap at 1 keeps a long frame from
    // overshooting.
    float step = std::min(1.0f, Time::unscaledDeltaTime() * 6.0f);
    s.accel.x += (target - s.accel.x) * step;
    // Keeps the vector at length 1 while y is 0: x = 0.6 gives z = -0.8. The max keeps rounding
    // from handing sqrt a negative number.
    s.accel.z = -std::sqrt(std::max(0.0f, 1.0f - s.accel.x * s.accel.x));
}

}  // namespace

// The name must match exactly, upper and lower case included. None is both the answer for an
// unknown name and the one for "None".
KeyCode KeyFromName(const std::string& name) {
    for (int i = 1; i < kKeys; ++i)
        if (name == Keys()[static_cast<std::size_t>(i)].name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyName(KeyCode key) { return Info(key).name.c_str(); }

int SdlScancode(KeyCode key) { return Info(key).scancode; }

// An unknown name gives Count, which the functions taking a button treat as out of range and
// ignore.
GamepadButton GamepadButtonFromName(const std::string& name) {
    for (std::size_t i = 0; i < kPadNames.size(); ++i)
        if (name == kPadNames[i]) return static_cast<GamepadButton>(i);
    return GamepadButton::Count;
}

const char* GamepadButtonName(GamepadButton button) {
    // The cast turns a negative value into a huge one, so the single comparison below covers both
    // ends.
    auto i = static_cast<std::size_t>(button);
    return i < kPadNames.size() ? kPadNames[i] : "None";
}

// ------------------------------------------------------------------ read side

namespace Input {

bool GetKey(KeyCode k) { return IsHeld(S(), k); }
// True for the one frame in which BeginFrame saw the key go from up to held.
bool GetKeyDown(KeyCode k) { return k != KeyCode::None && S().down[static_cast<int>(k)]; }
bool GetKeyUp(KeyCode k) { return k != KeyCode::None && S().up[static_cast<int>(k)]; }

bool GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && S().mouseHeld[b]; }
bool GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && S().mouseDown[b]; }
bool GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && S().mouseUp[b]; }
// Moves with BeginFrame, not with the event, so the position stays the same throughout a frame.
glm::vec2 mousePosition() { return ToBottomLeft(S(), S().mouseTopLeft); }

int touchCount() { return static_cast<int>(S().touches.size()); }
// An index outside the list gives a default Touch, so a caller may ask without checking touchCount
// first.
Touch GetTouch(int i) {
    const auto& t = S().touches;
    return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : Touch{};
}
// Refers to the live list, which BeginFrame clears and refills; copy it to compare one frame with
// another.
const std::vector<Touch>& touches() { return S().touches; }
bool mouseActsAsTouch() { return S().mouseAsTouch; }
// S() gives read-only access, so the setters fetch the state themselves.
void set_mouseActsAsTouch(bool on) { CurrentState<State>().mouseAsTouch = on; }

glm::vec3 acceleration() { return S().accel; }

// Reads the pads as they are now; unlike keys, an axis does not wait for BeginFrame.
float GetGamepadAxis(GamepadAxis a) {
    int i = static_cast<int>(a);
    return i >= 0 && i < kAxes ? PadAxis(S(), i) : 0.0f;
}
bool GetGamepadButton(GamepadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && PadButton(S(), i);
}
// Edges change only in BeginFrame, whereas GetGamepadButton follows the pads at once. A quick
// press can therefore show its edge when the button is no longer held.
bool GetGamepadButtonDown(GamepadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && S().buttonDown[i];
}
bool GetGamepadButtonUp(GamepadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && S().buttonUp[i];
}
bool gamepadConnected() { return gamepadCount() > 0; }
// Counts pads reported as plugged in; one known only from its axis or button values is left out.
int gamepadCount() {
    int n = 0;
    for (const auto& [id, pad] : S().pads) n += pad.plugged ? 1 : 0;
    return n;
}

bool mouseMoved() { return S().mouseMoved; }

bool cursorVisible() { return S().cursorVisible; }
void set_cursorVisible(bool on) { CurrentState<State>().cursorVisible = on; }
bool cursorLocked() { return S().cursorLocked; }
void set_cursorLocked(bool on) { CurrentState<State>().cursorLocked = on; }
bool cursorHidesOnKeys() { return S().cursorHidesOnKeys; }
void set_cursorHidesOnKeys(bool on) {
    State& s = CurrentState<State>();
    s.cursorHidesOnKeys = on;
    // Without this a pointer already hidden by a key would stay hidden until the mouse moved.
    if (!on) s.hiddenByKeys = false;
}
// What is really on show, whereas cursorVisible gives back the game's own setting.
bool cursorShown() { return Shown(S()); }

glm::ivec2 screenSize() { return S().screen; }

// Prefers what the key types on the current layout and falls back to the US label. None and values
// outside the enum give an empty string.
std::string KeyLabel(KeyCode key) {
    int i = static_cast<int>(key);
    if (i <= 0 || i >= kKeys) return {};
    const std::string& own = S().labels[static_cast<std::size_t>(i)];
    return own.empty() ? Info(key).label : own;
}

}  // namespace Input

// ------------------------------------------------------------------ write side

namespace InputFeed {

// At least 1 x 1, so a size of 0 cannot give an empty screen.
void SetScreenSize(World& world, glm::ivec2 size) { Fed(world).screen = glm::max(size, glm::ivec2(1)); }
// Here 0 is allowed: it makes ToScreenPixels leave the coordinates unscaled.
void SetWindowSize(World& world, glm::ivec2 size) { Fed(world).window = glm::max(size, glm::ivec2(0)); }

namespace {
// Keys and pads drive with the pointer out of sight; the mouse brings it back.
void PlayedWithoutMouse(State& s) {
    if (s.cursorHidesOnKeys) s.hiddenByKeys = true;
}
// Mouse events come in window coordinates; on a high-DPI screen the
// framebuffer has more pixels than the window has points.
glm::vec2 ToScreenPixels(const State& s, int x, int y) {
    glm::vec2 p{float(x), float(y)};
    // A 1280 x 720 window on a 2560 x 1440 framebuffer turns (100, 50) into (200, 100). The test
    // also keeps an unset window size from dividing by zero.
    if (s.window.x > 0 && s.window.y > 0) p *= glm::vec2(s.screen) / glm::vec2(s.window);
    return p;
}
}  // namespace

// The press waits in the queue for BeginFrame, but the pointer is hidden straight away.
void KeyDown(World& world, KeyCode key) {
    if (key == KeyCode::None) return;
    State& s = Fed(world);
    s.queue.push_back(KeyEvent{key, true});
    PlayedWithoutMouse(s);
}
void KeyUp(World& world, KeyCode key) {
    if (key != KeyCode::None) Fed(world).queue.push_back(KeyEvent{key, false});
}
// An empty label brings back the US one.
void SetKeyLabel(World& world, KeyCode key, std::string label) {
    int i = static_cast<int>(key);
    if (i > 0 && i < kKeys) Fed(world).labels[static_cast<std::size_t>(i)] = std::move(label);
}

void ResetKeyLabels(World& world) { Fed(world).labels.fill({}); }

// Clears first, because only labels that differ from the US ones are stored below; those of the
// previous layout would otherwise remain.
void ReadKeyboardLayout(World& world) {
    ResetKeyLabels(world);
    for (int i = 1; i < kKeys; ++i) {
        auto key = static_cast<KeyCode>(i);
        if (!TypesACharacter(key)) continue;
        // Asks what the key at this place types now. On a German layout the place of KeyCode::Y
        // gives "Z", which differs from "Y" and is stored.
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(Info(key).scancode));
        if (name && *name && Info(key).label != name) SetKeyLabel(world, key, name);
    }
}

// Brings the pointer back at once, while the position and mouseMoved wait for BeginFrame. The
// finger -1 tells BeginFrame that this is the mouse.
void MouseMove(World& world, glm::vec2 p) {
    State& s = Fed(world);
    s.queue.push_back(PointerEvent{PointerEvent::Kind::Move, -1, p});
    s.hiddenByKeys = false;
    s.mouseMovedPending = true;
}
void MouseButton(World& world, int button, bool down) {
    if (button >= 0 && button < kMouseButtons) Fed(world).queue.push_back(MouseButtonEvent{button, down});
}
// `f` must not be negative, since BeginFrame takes such an event for the mouse.
void TouchDown(World& world, int f, glm::vec2 p) {
    Fed(world).queue.push_back(PointerEvent{PointerEvent::Kind::Down, f, p});
}
void TouchMove(World& world, int f, glm::vec2 p) {
    Fed(world).queue.push_back(PointerEvent{PointerEvent::Kind::Move, f, p});
}
void TouchUp(World& world, int f, glm::vec2 p) {
    Fed(world).queue.push_back(PointerEvent{PointerEvent::Kind::Up, f, p});
}
// From the first call on, Q and E no longer tilt this world.
void SetAcceleration(World& world, glm::vec3 g) {
    State& s = Fed(world);
    s.accel = g;
    s.accelFromDevice = true;
}
// Finds or creates the entry, so values fed before the pad was announced are kept.
void GamepadAdded(World& world, int pad) { Fed(world).pads[pad].plugged = true; }

void GamepadRemoved(World& world, int pad) {
    State& s = Fed(world);
    auto it = s.pads.find(pad);
    if (it == s.pads.end()) return;
    // What it held is let go, unless another pad holds it too.
    for (int b = 0; b < kButtons; ++b)
        if (it->second.buttons[b] && !PadButton(s, b, pad)) s.pendingUp[b] = true;
    // Comes last, since the loop above still reads the pad's buttons. Its axes go with it and no
    // longer count in PadAxis.
    s.pads.erase(it);
}

void SetGamepadAxis(World& world, int pad, GamepadAxis a, float v) {
    int i = static_cast<int>(a);
    if (i < 0 || i >= kAxes) return;
    State& s = Fed(world);
    // A value that is not finite counts as a centred axis; NaN would otherwise pass through the
    // clamp.
    s.pads[pad].axes[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    // A stick at rest drifts a little; only a deliberate push counts as play.
    if (std::abs(v) > 0.5f) PlayedWithoutMouse(s);
}

void SetGamepadButton(World& world, int pad, GamepadButton b, bool down) {
    int i = static_cast<int>(b);
    if (i < 0 || i >= kButtons) return;
    State& s = Fed(world);
    Pad& p = s.pads[pad];
    // Every press counts; a release only once no other pad holds the button.
    if (down && !p.buttons[i]) s.pendingDown[i] = true;
    // With A held on pads 0 and 1, letting go on pad 0 reports nothing and letting go on pad 1
    // then reports the release.
    if (!down && p.buttons[i] && !PadButton(s, i, pad)) s.pendingUp[i] = true;
    // Written after the two tests, which compare with the old value; a repeated report of the same
    // state makes no edge.
    p.buttons[i] = down;
    if (down) PlayedWithoutMouse(s);
}

void SetGamepadAxis(World& world, GamepadAxis a, float v) { SetGamepadAxis(world, kDefaultPad, a, v); }
void SetGamepadButton(World& world, GamepadButton b, bool down) { SetGamepadButton(world, kDefaultPad, b, down); }
// Disconnecting erases the default pad's entry, so its axis values are gone when it is connected
// again.
void SetGamepadConnected(World& world, bool c) {
    if (c)
        GamepadAdded(world, kDefaultPad);
    else
        GamepadRemoved(world, kDefaultPad);
}

// Translates SDL events into the calls above. Keys, buttons and axes without a counterpart here
// are dropped.
void HandleSdlEvent(World& world, const SDL_Event& e) {
    State& s = Fed(world);
    // SDL gives finger positions as fractions of the window: (0.5, 0.25) on a 1280 x 720 screen is
    // (640, 180).
    auto fingerPos = [&](float nx, float ny) { return glm::vec2(nx * s.screen.x, ny * s.screen.y); };
    switch (e.type) {
        // By place, not by what the key types: WASD is where the left hand is on any layout.
        case SDL_KEYDOWN:
            // Repeats of a held key would hide the pointer again after the mouse had brought it
            // back.
            if (!e.key.repeat) KeyDown(world, FromScancode(e.key.keysym.scancode));
            break;
        case SDL_KEYUP: KeyUp(world, FromScancode(e.key.keysym.scancode)); break;
        case SDL_KEYMAPCHANGED: ReadKeyboardLayout(world); break;
        case SDL_MOUSEMOTION:
            // Skips the mouse motion SDL makes up from touches, which would otherwise show the
            // pointer during touch play.
            if (e.motion.which != SDL_TOUCH_MOUSEID) MouseMove(world, ToScreenPixels(s, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; ignore the mouse copies SDL makes of them.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The move goes first: a mouse touch begins at the last known position, so the click
            // must find the pointer already there.
            MouseMove(world, ToScreenPixels(s, e.button.x, e.button.y));
            MouseButton(world, MouseIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
            // The shift by 1 keeps SDL's finger 0 apart from kMouseFinger, and is the same in all
            // three finger events so that they match up.
            TouchDown(world, static_cast<int>(e.tfinger.fingerId) + 1, fingerPos(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            TouchMove(world, static_cast<int>(e.tfinger.fingerId) + 1, fingerPos(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            TouchUp(world, static_cast<int>(e.tfinger.fingerId) + 1, fingerPos(e.tfinger.x, e.tfinger.y));
            break;
        // Added names the device by its index, everything after by its instance id.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_IsGameController(e.cdevice.which))
                if (SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which); id >= 0)
                    GamepadAdded(world, id);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: GamepadRemoved(world, e.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION: {
            static const std::map<int, GamepadAxis> axes = {
                {SDL_CONTROLLER_AXIS_LEFTX, GamepadAxis::LeftX},   {SDL_CONTROLLER_AXIS_LEFTY, GamepadAxis::LeftY},
                {SDL_CONTROLLER_AXIS_RIGHTX, GamepadAxis::RightX}, {SDL_CONTROLLER_AXIS_RIGHTY, GamepadAxis::RightY},
                {SDL_CONTROLLER_AXIS_TRIGGERLEFT, GamepadAxis::LeftTrigger},
                {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, GamepadAxis::RightTrigger}};
            auto it = axes.find(e.caxis.axis);
            if (it != axes.end()) {
                // SDL's range is -32768 .. 32767, so the lowest value comes out just below -1;
                // SetGamepadAxis clamps it.
                float v = e.caxis.value / 32767.0f;
                // Stick y grows downwards on the device; game code expects up to be positive.
                if (it->second == GamepadAxis::LeftY || it->second == GamepadAxis::RightY) v = -v;
                // A raw 3000 is about 0.09 and becomes 0; 5000 is about 0.15 and passes unchanged.
                // Values past the dead zone are not rescaled, so the output jumps from 0 to 0.12.
                SetGamepadAxis(world, e.caxis.which, it->second, std::fabs(v) < 0.12f ? 0.0f : v);  // dead zone
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            static const std::map<int, GamepadButton> buttons = {
                {SDL_CONTROLLER_BUTTON_A, GamepadButton::South}, {SDL_CONTROLLER_BUTTON_B, GamepadButton::East},
                {SDL_CONTROLLER_BUTTON_X, GamepadButton::West},  {SDL_CONTROLLER_BUTTON_Y, GamepadButton::North},
                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
                {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
                {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start}, {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
                {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DPadUp},
                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DPadDown},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DPadLeft},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DPadRight}};
            auto it = buttons.find(e.cbutton.button);
            if (it != buttons.end())
                SetGamepadButton(world, e.cbutton.which, it->second, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_SENSORUPDATE: {
            // The event names the sensor by id alone, so its type has to be looked up; sensors
            // other than the accelerometer are ignored.
            SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
            if (sensor && SDL_SensorGetType(sensor) == SDL_SENSOR_ACCEL) {
                // m/s^2 to g, in the device's landscape frame.
                const float g = SDL_STANDARD_GRAVITY;
                SetAcceleration(world, {e.sensor.data[0] / g, e.sensor.data[1] / g, e.sensor.data[2] / g});
            }
            break;
        }
        default: break;
    }
}

// Lets go of everything by queuing releases rather than clearing the held state, so the next
// BeginFrame still reports keys and mouse buttons going up and touches ending.
void ReleaseAll(World& world) {
    State& s = Fed(world);
    // Goes first, so that presses not yet played cannot follow the releases queued below.
    s.queue.clear();
    for (int i = 0; i < kKeys; ++i)
        if (s.held[i]) s.queue.push_back(KeyEvent{static_cast<KeyCode>(i), false});
    for (int b = 0; b < kMouseButtons; ++b)
        if (s.mouseHeld[b]) s.queue.push_back(MouseButtonEvent{b, false});
    for (auto& [id, t] : s.fingers) {
        // Fingers are stored from the bottom left but events count from the top left, so the
        // position is flipped back.
        glm::vec2 topLeft{t.position.x, static_cast<float>(s.screen.y) - t.position.y};
        s.queue.push_back(PointerEvent{PointerEvent::Kind::Up, id, topLeft});
    }
    // The pads stay plugged in, holding nothing.
    for (auto& [id, pad] : s.pads) {
        pad.axes.fill(0.0f);
        pad.buttons.fill(false);
    }
    // Presses not yet shown are dropped, as with the queue; releases already pending are still
    // reported.
    s.pendingDown.fill(false);
}

// Looks at the touches and the left mouse button as of the last BeginFrame, and at the pads' axes
// as they are now. Keys and pad buttons do not count.
bool Holding(World& world) {
    const State& s = Fed(world);
    bool padHeld = false;
    // The limit lies below the dead zone of 0.12, so an axis value that HandleSdlEvent lets
    // through counts as held.
    for (int a = 0; a < kAxes; ++a) padHeld = padHeld || std::abs(PadAxis(s, a)) > 0.1f;
    return !s.touches.empty() || s.mouseHeld[0] || padHeld;
}

bool CursorShown(World& world) { return Shown(Fed(world)); }

}  // namespace InputFeed

// ------------------------------------------------------------------ the frame

void InputSystem::BeginFrame() {
    State& s = Fed(*world());
    // The edges of the last frame must go before the queue is played, or they would show for a
    // second frame.
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    // Copied and then cleared, so a change made between two frames shows in exactly one of them.
    s.buttonDown = s.pendingDown;
    s.buttonUp = s.pendingUp;
    s.pendingDown.fill(false);
    s.pendingUp.fill(false);
    s.mouseMoved = s.mouseMovedPending;
    s.mouseMovedPending = false;

    // Touches that ended last frame are gone; the rest are stationary until an event says otherwise.
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled) {
            it = s.fingers.erase(it);
        } else {
            it->second.phase = TouchPhase::Stationary;
            // Moves are added up during the frame, so the sum has to start at zero.
            it->second.deltaPosition = {0, 0};
            ++it;
        }
    }
    // The frame that showed the touch as Ended is over, so now it can go. The check comes before
    // the reset to Stationary, which would wipe out that phase.
    if (s.mouseTouchActive && s.mouseTouch.phase == TouchPhase::Ended) s.mouseTouchActive = false;
    if (s.mouseTouchActive) {
        s.mouseTouch.phase = TouchPhase::Stationary;
        s.mouseTouch.deltaPosition = {0, 0};
    }

    // A finger that went down and up between two frames still shows as down for
    // one frame: its up waits for the next frame.
    std::vector<Event> later;
    std::vector<Event> queue;
    // Leaves s.queue empty, ready to take back the events put off.
    queue.swap(s.queue);
    for (const Event& ev : queue) {
        // This holds for other fingers and keys too: after finger 1 goes down and up, a press of E
        // in the same batch also waits a frame.
        if (!later.empty()) {  // keep order once anything is deferred
            later.push_back(ev);
            continue;
        }
        if (auto* k = std::get_if<KeyEvent>(&ev)) {
            int i = static_cast<int>(k->key);
            // Compares with the held state, so a second press without a release between them makes
            // no new edge.
            if (k->down && !s.held[i]) s.down[i] = true;
            if (!k->down && s.held[i]) s.up[i] = true;
            s.held[i] = k->down;
        } else if (auto* m = std::get_if<MouseButtonEvent>(&ev)) {
            // The left button also plays a finger while the mouse acts as a touch; its own mouse
            // state is still updated below.
            if (m->button == 0 && s.mouseAsTouch) {
                if (m->down && !s.mouseHeld[0]) {
                    s.mouseTouchActive = true;
                    s.mouseTouch = Touch{kMouseFinger, ToBottomLeft(s, s.mouseTopLeft), {0, 0}, TouchPhase::Began};
                } else if (!m->down && s.mouseHeld[0] && s.mouseTouchActive) {
                    // A click within one frame: the release waits, and `continue` skips the lines
                    // below, so the button also stays held for this frame.
                    if (s.mouseTouch.phase == TouchPhase::Began) {
                        later.push_back(ev);
                        continue;
                    }
                    s.mouseTouch.phase = TouchPhase::Ended;
                }
            }
            if (m->down && !s.mouseHeld[m->button]) s.mouseDown[m->button] = true;
            if (!m->down && s.mouseHeld[m->button]) s.mouseUp[m->button] = true;
            s.mouseHeld[m->button] = m->down;
        } else if (auto* p = std::get_if<PointerEvent>(&ev)) {
            glm::vec2 pos = ToBottomLeft(s, p->pos);
            if (p->finger < 0) {  // the mouse
                s.mouseTopLeft = p->pos;
                // A touch that has ended keeps its last position, even if the mouse moves on
                // within the frame.
                if (s.mouseTouchActive && s.mouseTouch.phase != TouchPhase::Ended) {
                    s.mouseTouch.deltaPosition += pos - s.mouseTouch.position;
                    s.mouseTouch.position = pos;
                    // Began is kept even when the mouse has moved as well, so game code does not
                    // miss the start; the movement still shows in deltaPosition.
                    if (s.mouseTouch.phase != TouchPhase::Began) s.mouseTouch.phase = TouchPhase::Moved;
                }
                continue;
            }
            auto it = s.fingers.find(p->finger);
            switch (p->kind) {
                case PointerEvent::Kind::Down:
                    // A finger already in the map starts afresh, with no movement carried over.
                    s.fingers[p->finger] = Touch{p->finger, pos, {0, 0}, TouchPhase::Began};
                    break;
                case PointerEvent::Kind::Move:
                    // A move for a finger that is not down, for instance after ReleaseAll, is
                    // ignored rather than starting a touch.
                    if (it == s.fingers.end()) break;
                    // Several moves in a frame add up: from 10 to 14 and on to 20 gives 4 + 6 =
                    // 10.
                    it->second.deltaPosition += pos - it->second.position;
                    it->second.position = pos;
                    if (it->second.phase != TouchPhase::Began) it->second.phase = TouchPhase::Moved;
                    break;
                case PointerEvent::Kind::Up:
                    if (it == s.fingers.end()) break;
                    // The finger went down in this very frame. `continue` goes on with the event
                    // loop, where everything that follows is put off as well.
                    if (it->second.phase == TouchPhase::Began) {
                        later.push_back(ev);
                        continue;
                    }
                    it->second.position = pos;
                    it->second.phase = TouchPhase::Ended;
                    break;
            }
        }
    }
    // The events put off go to the front, so those arriving before the next frame are played after
    // them.
    s.queue.insert(s.queue.begin(), later.begin(), later.end());

    // Real fingers first; the mouse plays finger 0 only while no finger is down.
    s.touches.clear();
    // The map keeps the touches ordered by finger number. Fingers that ended in this frame are
    // included, so game code sees them once as Ended.
    for (auto& [id, t] : s.fingers) s.touches.push_back(t);
    if (s.mouseTouchActive && s.fingers.empty()) s.touches.push_back(s.mouseTouch);

    // Runs after the queue, so it sees Q and E as they are in this frame.
    EmulateTilt(s);
}

}  // namespace engine
