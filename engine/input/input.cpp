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

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kMouseButtons = 3;
constexpr int kMouseFinger = 0;  // the finger the desktop mouse plays

struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    int finger;
    glm::vec2 pos;  // top-left origin
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct MouseButtonEvent {
    int button;
    bool down;
};
using Event = std::variant<PointerEvent, KeyEvent, MouseButtonEvent>;

constexpr int kAxes = static_cast<int>(GamepadAxis::Count);
constexpr int kButtons = static_cast<int>(GamepadButton::Count);
// The pad scripts and tests play with.
constexpr int kDefaultPad = 0;

struct Pad {
    bool plugged = false;
    std::array<float, kAxes> axes{};
    std::array<bool, kButtons> buttons{};
};

struct State {
    glm::ivec2 screen{1280, 720};
    std::vector<Event> queue;

    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    glm::vec2 mouseTopLeft{0.0f};

    std::map<int, Touch> fingers;  // real touches by SDL finger
    std::vector<Touch> touches;    // this frame's view
    bool mouseAsTouch = true;
    bool mouseTouchActive = false;
    Touch mouseTouch;

    glm::vec3 accel{0.0f, 0.0f, -1.0f};
    bool accelFromDevice = false;
    std::map<int, Pad> pads;  // by the host's number
    // Changes since the last frame, made edges by BeginFrame.
    std::array<bool, kButtons> pendingDown{}, pendingUp{};
    std::array<bool, kButtons> buttonDown{}, buttonUp{};
    bool mouseMovedPending = false;
    bool mouseMoved = false;

    bool cursorVisible = true;
    bool cursorLocked = false;
    bool cursorHidesOnKeys = false;
    bool hiddenByKeys = false;
    glm::ivec2 window{0};  // window coordinates (mouse events); 0: the same as the screen's pixels
};

// What game code reads: the input of the world whose frame is running.
const State& S() { return CurrentState<State>(); }
// What the host, the runner or a test feeds: the world it drives.
State& Fed(World& world) { return world.State<State>(); }

glm::vec2 ToBottomLeft(const State& s, glm::vec2 p) { return {p.x, static_cast<float>(s.screen.y) - p.y}; }

const std::array<const char*, kKeys>& Names() {
    static const std::array<const char*, kKeys> names = {
        "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
        "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
        "Alpha6", "Alpha7", "Alpha8", "Alpha9", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space",
        "Return", "Escape", "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl", "RightControl",
        "KeypadPlus", "KeypadMinus", "Plus", "Minus", "Equals", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
        "F8", "F9", "F10", "F11", "F12"};
    return names;
}

KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_PLUS: return KeyCode::Plus;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        default: return KeyCode::None;
    }
}

int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

constexpr std::array<const char*, kButtons> kPadNames = {
    "A", "B", "X", "Y", "LB", "RB", "Start", "Back", "Up", "Down", "Left", "Right"};

bool Shown(const State& s) { return s.cursorVisible && !s.hiddenByKeys; }

bool IsHeld(const State& s, KeyCode k) { return k != KeyCode::None && s.held[static_cast<int>(k)]; }

// What the pads say together: an axis pushed furthest, a button any holds.
// (A pad not plugged in yet is heard too: whoever reads a pad asks
// gamepadConnected() first.)
float PadAxis(const State& s, int axis) {
    float v = 0.0f;
    for (const auto& [id, pad] : s.pads)
        if (std::abs(pad.axes[axis]) > std::abs(v)) v = pad.axes[axis];
    return v;
}
bool PadButton(const State& s, int button, int except = -1) {
    for (const auto& [id, pad] : s.pads)
        if (id != except && pad.buttons[button]) return true;
    return false;
}

// Desktop tilt: Q and E lean the device left and right, easing back when let go.
void EmulateTilt(State& s) {
    if (s.accelFromDevice) return;
    float target = (IsHeld(s, KeyCode::E) ? 0.6f : 0.0f) - (IsHeld(s, KeyCode::Q) ? 0.6f : 0.0f);
    float step = std::min(1.0f, Time::unscaledDeltaTime() * 6.0f);
    s.accel.x += (target - s.accel.x) * step;
    s.accel.z = -std::sqrt(std::max(0.0f, 1.0f - s.accel.x * s.accel.x));
}

}  // namespace

KeyCode KeyFromName(const std::string& name) {
    const auto& names = Names();
    for (int i = 1; i < kKeys; ++i)
        if (name == names[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeys ? Names()[i] : "None";
}

GamepadButton GamepadButtonFromName(const std::string& name) {
    for (std::size_t i = 0; i < kPadNames.size(); ++i)
        if (name == kPadNames[i]) return static_cast<GamepadButton>(i);
    return GamepadButton::Count;
}

const char* GamepadButtonName(GamepadButton button) {
    auto i = static_cast<std::size_t>(button);
    return i < kPadNames.size() ? kPadNames[i] : "None";
}

// ------------------------------------------------------------------ read side

namespace Input {

bool GetKey(KeyCode k) { return IsHeld(S(), k); }
bool GetKeyDown(KeyCode k) { return k != KeyCode::None && S().down[static_cast<int>(k)]; }
bool GetKeyUp(KeyCode k) { return k != KeyCode::None && S().up[static_cast<int>(k)]; }

bool GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && S().mouseHeld[b]; }
bool GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && S().mouseDown[b]; }
bool GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && S().mouseUp[b]; }
glm::vec2 mousePosition() { return ToBottomLeft(S(), S().mouseTopLeft); }

int touchCount() { return static_cast<int>(S().touches.size()); }
Touch GetTouch(int i) {
    const auto& t = S().touches;
    return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : Touch{};
}
const std::vector<Touch>& touches() { return S().touches; }
bool mouseActsAsTouch() { return S().mouseAsTouch; }
void set_mouseActsAsTouch(bool on) { CurrentState<State>().mouseAsTouch = on; }

glm::vec3 acceleration() { return S().accel; }

float GetGamepadAxis(GamepadAxis a) {
    int i = static_cast<int>(a);
    return i >= 0 && i < kAxes ? PadAxis(S(), i) : 0.0f;
}
bool GetGamepadButton(GamepadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && PadButton(S(), i);
}
bool GetGamepadButtonDown(GamepadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && S().buttonDown[i];
}
bool GetGamepadButtonUp(GamepadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && S().buttonUp[i];
}
bool gamepadConnected() { return gamepadCount() > 0; }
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
    if (!on) s.hiddenByKeys = false;
}
bool cursorShown() { return Shown(S()); }

glm::ivec2 screenSize() { return S().screen; }

}  // namespace Input

// ------------------------------------------------------------------ write side

namespace InputFeed {

void SetScreenSize(World& world, glm::ivec2 size) { Fed(world).screen = glm::max(size, glm::ivec2(1)); }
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
    if (s.window.x > 0 && s.window.y > 0) p *= glm::vec2(s.screen) / glm::vec2(s.window);
    return p;
}
}  // namespace

void KeyDown(World& world, KeyCode key) {
    if (key == KeyCode::None) return;
    State& s = Fed(world);
    s.queue.push_back(KeyEvent{key, true});
    PlayedWithoutMouse(s);
}
void KeyUp(World& world, KeyCode key) {
    if (key != KeyCode::None) Fed(world).queue.push_back(KeyEvent{key, false});
}
void MouseMove(World& world, glm::vec2 p) {
    State& s = Fed(world);
    s.queue.push_back(PointerEvent{PointerEvent::Kind::Move, -1, p});
    s.hiddenByKeys = false;
    s.mouseMovedPending = true;
}
void MouseButton(World& world, int button, bool down) {
    if (button >= 0 && button < kMouseButtons) Fed(world).queue.push_back(MouseButtonEvent{button, down});
}
void TouchDown(World& world, int f, glm::vec2 p) {
    Fed(world).queue.push_back(PointerEvent{PointerEvent::Kind::Down, f, p});
}
void TouchMove(World& world, int f, glm::vec2 p) {
    Fed(world).queue.push_back(PointerEvent{PointerEvent::Kind::Move, f, p});
}
void TouchUp(World& world, int f, glm::vec2 p) {
    Fed(world).queue.push_back(PointerEvent{PointerEvent::Kind::Up, f, p});
}
void SetAcceleration(World& world, glm::vec3 g) {
    State& s = Fed(world);
    s.accel = g;
    s.accelFromDevice = true;
}
void GamepadAdded(World& world, int pad) { Fed(world).pads[pad].plugged = true; }

void GamepadRemoved(World& world, int pad) {
    State& s = Fed(world);
    auto it = s.pads.find(pad);
    if (it == s.pads.end()) return;
    // What it held is let go, unless another pad holds it too.
    for (int b = 0; b < kButtons; ++b)
        if (it->second.buttons[b] && !PadButton(s, b, pad)) s.pendingUp[b] = true;
    s.pads.erase(it);
}

void SetGamepadAxis(World& world, int pad, GamepadAxis a, float v) {
    int i = static_cast<int>(a);
    if (i < 0 || i >= kAxes) return;
    State& s = Fed(world);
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
    if (!down && p.buttons[i] && !PadButton(s, i, pad)) s.pendingUp[i] = true;
    p.buttons[i] = down;
    if (down) PlayedWithoutMouse(s);
}

void SetGamepadAxis(World& world, GamepadAxis a, float v) { SetGamepadAxis(world, kDefaultPad, a, v); }
void SetGamepadButton(World& world, GamepadButton b, bool down) { SetGamepadButton(world, kDefaultPad, b, down); }
void SetGamepadConnected(World& world, bool c) {
    if (c)
        GamepadAdded(world, kDefaultPad);
    else
        GamepadRemoved(world, kDefaultPad);
}

void HandleSdlEvent(World& world, const SDL_Event& e) {
    State& s = Fed(world);
    auto fingerPos = [&](float nx, float ny) { return glm::vec2(nx * s.screen.x, ny * s.screen.y); };
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) KeyDown(world, FromSdl(e.key.keysym.sym));
            break;
        case SDL_KEYUP: KeyUp(world, FromSdl(e.key.keysym.sym)); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) MouseMove(world, ToScreenPixels(s, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; ignore the mouse copies SDL makes of them.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseMove(world, ToScreenPixels(s, e.button.x, e.button.y));
            MouseButton(world, MouseIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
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
                float v = e.caxis.value / 32767.0f;
                // Stick y grows downwards on the device; game code expects up to be positive.
                if (it->second == GamepadAxis::LeftY || it->second == GamepadAxis::RightY) v = -v;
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

void ReleaseAll(World& world) {
    State& s = Fed(world);
    s.queue.clear();
    for (int i = 0; i < kKeys; ++i)
        if (s.held[i]) s.queue.push_back(KeyEvent{static_cast<KeyCode>(i), false});
    for (int b = 0; b < kMouseButtons; ++b)
        if (s.mouseHeld[b]) s.queue.push_back(MouseButtonEvent{b, false});
    for (auto& [id, t] : s.fingers) {
        glm::vec2 topLeft{t.position.x, static_cast<float>(s.screen.y) - t.position.y};
        s.queue.push_back(PointerEvent{PointerEvent::Kind::Up, id, topLeft});
    }
    // The pads stay plugged in, holding nothing.
    for (auto& [id, pad] : s.pads) {
        pad.axes.fill(0.0f);
        pad.buttons.fill(false);
    }
    s.pendingDown.fill(false);
}

bool Holding(World& world) {
    const State& s = Fed(world);
    bool padHeld = false;
    for (int a = 0; a < kAxes; ++a) padHeld = padHeld || std::abs(PadAxis(s, a)) > 0.1f;
    return !s.touches.empty() || s.mouseHeld[0] || padHeld;
}

bool CursorShown(World& world) { return Shown(Fed(world)); }

}  // namespace InputFeed

// ------------------------------------------------------------------ the frame

void InputSystem::BeginFrame() {
    State& s = Fed(*world());
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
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
            it->second.deltaPosition = {0, 0};
            ++it;
        }
    }
    if (s.mouseTouchActive && s.mouseTouch.phase == TouchPhase::Ended) s.mouseTouchActive = false;
    if (s.mouseTouchActive) {
        s.mouseTouch.phase = TouchPhase::Stationary;
        s.mouseTouch.deltaPosition = {0, 0};
    }

    // A finger that went down and up between two frames still shows as down for
    // one frame: its up waits for the next frame.
    std::vector<Event> later;
    std::vector<Event> queue;
    queue.swap(s.queue);
    for (const Event& ev : queue) {
        if (!later.empty()) {  // keep order once anything is deferred
            later.push_back(ev);
            continue;
        }
        if (auto* k = std::get_if<KeyEvent>(&ev)) {
            int i = static_cast<int>(k->key);
            if (k->down && !s.held[i]) s.down[i] = true;
            if (!k->down && s.held[i]) s.up[i] = true;
            s.held[i] = k->down;
        } else if (auto* m = std::get_if<MouseButtonEvent>(&ev)) {
            if (m->button == 0 && s.mouseAsTouch) {
                if (m->down && !s.mouseHeld[0]) {
                    s.mouseTouchActive = true;
                    s.mouseTouch = Touch{kMouseFinger, ToBottomLeft(s, s.mouseTopLeft), {0, 0}, TouchPhase::Began};
                } else if (!m->down && s.mouseHeld[0] && s.mouseTouchActive) {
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
                if (s.mouseTouchActive && s.mouseTouch.phase != TouchPhase::Ended) {
                    s.mouseTouch.deltaPosition += pos - s.mouseTouch.position;
                    s.mouseTouch.position = pos;
                    if (s.mouseTouch.phase != TouchPhase::Began) s.mouseTouch.phase = TouchPhase::Moved;
                }
                continue;
            }
            auto it = s.fingers.find(p->finger);
            switch (p->kind) {
                case PointerEvent::Kind::Down:
                    s.fingers[p->finger] = Touch{p->finger, pos, {0, 0}, TouchPhase::Began};
                    break;
                case PointerEvent::Kind::Move:
                    if (it == s.fingers.end()) break;
                    it->second.deltaPosition += pos - it->second.position;
                    it->second.position = pos;
                    if (it->second.phase != TouchPhase::Began) it->second.phase = TouchPhase::Moved;
                    break;
                case PointerEvent::Kind::Up:
                    if (it == s.fingers.end()) break;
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
    s.queue.insert(s.queue.begin(), later.begin(), later.end());

    // Real fingers first; the mouse plays finger 0 only while no finger is down.
    s.touches.clear();
    for (auto& [id, t] : s.fingers) s.touches.push_back(t);
    if (s.mouseTouchActive && s.fingers.empty()) s.touches.push_back(s.mouseTouch);

    EmulateTilt(s);
}

}  // namespace engine
