#include "engine/platform/window.hpp"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/log.hpp"

namespace engine {
namespace {

void Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    Log::Warning("window: " + why);
}

// SDL quietly falls back to drivers that draw nowhere when no display exists.
// Unless someone asked for one of those on purpose, that is "no display".
bool IsHeadlessDriver(const char* driver) {
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return !(wanted && std::strcmp(wanted, driver) == 0);
}

// The display the environment names, or empty when it names none.
std::string NamedDisplay() {
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return std::string(name) + "=" + v;
    return {};
}

// Starts SDL's video on a real display. A display server that is busy can
// refuse a connection for a moment (SDL then falls back to a driver that draws
// nowhere), so a named display is tried a few times before giving up.
bool StartVideo(std::string* error) {
    const std::string named = NamedDisplay();
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (named.empty() || attempt == 2) {
                Fail(error, std::string("no display: ") + SDL_GetError());
                return false;
            }
        } else if (!IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
            return true;
        } else {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (named.empty()) {
                Fail(error, "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
                return false;
            }
            if (attempt == 2) {
                Fail(error, "the display " + named + " could not be opened");
                return false;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

void SetContextAttributes(int depthBits) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// SDL reads the player's mappings as its controllers start: the file first,
// then SDL_GAMECONTROLLERCONFIG over it. Only a regular file is handed on (a
// FIFO would hold up the start).
void UseGamepadMappings(const std::filesystem::path& file) {
    // A window before this one may have named a file of its own.
    SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0) return;  // none: the usual case
    if (!S_ISREG(st.st_mode)) {
        Log::Error("gamepad mappings " + file.string() + " are not a regular file; not read");
        return;
    }
    SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE, file.c_str());
    Log::Info("gamepad mappings read from " + file.string());
}

// Pads and the accelerometer report nothing until their subsystems run; a
// machine without them still gets its window.
void StartControllersAndSensors(const std::filesystem::path& mappings) {
    UseGamepadMappings(mappings);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("no gamepad support: ") + SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        Log::Warning(std::string("no sensor support: ") + SDL_GetError());
        return;
    }
    // Sensors have no "added" event: the accelerometer (a phone's tilt) is opened once here.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) SDL_SensorOpen(i);
}

// A remembered place is used only where the window would still be seen: a
// display it was on may have been unplugged since.
bool OnSomeDisplay(glm::ivec2 topLeft, glm::ivec2 size) {
    constexpr int kVisible = 64;  // enough of the title bar to grab
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(d, &b) != 0) continue;
        int overlapX = std::min(topLeft.x + size.x, b.x + b.w) - std::max(topLeft.x, b.x);
        bool titleOnIt = topLeft.y >= b.y && topLeft.y + kVisible <= b.y + b.h;
        if (overlapX >= kVisible && titleOnIt) return true;
    }
    return false;
}

void StopControllersAndSensors() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR); }

// SDL reads the class when its video starts; a class the player set in the
// environment stays.
void NameWindowClass(const std::string& className) {
    if (className.empty()) return;
    setenv("SDL_VIDEO_X11_WMCLASS", className.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", className.c_str(), 0);
}

void SetIcon(SDL_Window* window, const WindowIcon& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4)
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(std::string("window: no icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    NameWindowClass(options.className);
    if (!StartVideo(error)) return nullptr;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.position && OnSomeDisplay(*options.position, {options.width, options.height})) {
        x = options.position->x;
        y = options.position->y;
    }

    std::unique_ptr<Window> w(new Window());
    // Some drivers have no 24-bit depth buffer; 16 bits still draws a scene.
    for (int depth : {24, 16}) {
        SetContextAttributes(depth);
        w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
        if (!w->window_) continue;
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) break;
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->window_ || !w->context_) {
        std::string why = std::string("cannot create an OpenGL ES 3.0 window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Fail(error, why);
        w->window_ = nullptr;  // nothing left for the destructor to free
        w->context_ = nullptr;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (options.icon) SetIcon(w->window_, *options.icon);
    StartControllersAndSensors(options.gamepadMappings);
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w->fullscreen_ = options.fullscreen;
    w->RefreshSizes();
    glm::ivec2 at = w->position();
    Log::Info("window: " + std::to_string(w->drawable_.x) + "x" + std::to_string(w->drawable_.y) + " pixels at " +
              std::to_string(at.x) + "," + std::to_string(at.y) + ", " + SDL_GetCurrentVideoDriver() + (w->vsync_ ? ", vsync" : ", no vsync"));
    return w;
}

Window::~Window() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) {
        StopControllersAndSensors();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::RefreshSizes() {
    SDL_GetWindowSize(window_, &size_.x, &size_.y);
    SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
}

// Each game controller is opened as it comes, once, however often SDL
// announces it, and closed as it goes: a pad pulled out and plugged in again
// is a new one.
void Window::PadPlugged(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || pads_.count(id)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("gamepad: cannot open it: ") + SDL_GetError());
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("gamepad plugged in: ") + (name ? name : "no name"));
}

void Window::PadPulled(int instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    const char* name = SDL_GameControllerName(it->second);
    Log::Info(std::string("gamepad pulled out: ") + (name ? name : "no name"));
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_CONTROLLERDEVICEADDED: PadPlugged(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: PadPulled(e.cdevice.which); break;
            // Phones background the app rather than minimise it; same effect on us.
            case SDL_APP_WILLENTERBACKGROUND: minimized_ = true; break;
            case SDL_APP_DIDENTERFOREGROUND: minimized_ = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        glm::ivec2 before = drawable_;
                        RefreshSizes();
                        if (drawable_ != before) ++resizes_;
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimized_ = false;
                        RefreshSizes();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                    default: break;
                }
                break;
            default: break;
        }
        if (onEvent) onEvent(e);
    }
}

glm::ivec2 Window::position() const {
    glm::ivec2 p{0};
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    return p;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = on;
        RefreshSizes();
        ++resizes_;
    } else {
        Log::Warning(std::string("window: fullscreen switch failed: ") + SDL_GetError());
    }
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// ---------------------------------------------------------------- frame cap

void FrameLimiter::set_maxFps(double fps) {
    fps_ = fps > 0.0 ? fps : 0.0;
    next_ = -1.0;
}

double FrameLimiter::Delay(double now) {
    if (fps_ <= 0.0) return 0.0;
    double period = 1.0 / fps_;
    if (next_ < 0.0 || now > next_ + period) {
        // First frame, or so far behind that catching up would only stutter.
        next_ = now + period;
        return 0.0;
    }
    double wait = next_ - now;
    next_ += period;
    return wait > 0.0 ? wait : 0.0;
}

void FrameLimiter::Wait() {
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    double wait = Delay(now);
    if (wait > 0.0) std::this_thread::sleep_for(duration<double>(wait));
}

}  // namespace engine
