#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

// A picture for the window's icon: width * height * 4 bytes of RGBA, the top
// row first.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct WindowOptions {
    std::string title = "Brambleton";
    // The window's class (X11's WM_CLASS, Wayland's app id), by which a dock
    // matches the window to its menu entry: the entry's id. Empty: SDL's own
    // (the executable's name). SDL_VIDEO_X11_WMCLASS or
    // SDL_VIDEO_WAYLAND_WMCLASS in the environment win over it.
    std::string className{};
    std::optional<WindowIcon> icon{};
    // The player's own gamepad mappings (SDL's gamecontrollerdb.txt format),
    // read when there is a regular file there; SDL_GAMECONTROLLERCONFIG in the
    // environment is read after it and wins for a pad both name.
    std::filesystem::path gamepadMappings{};
    int width = 1280;
    int height = 720;
    std::optional<glm::ivec2> position{};  // top-left in desktop coordinates; empty: centred
    bool fullscreen = false;  // borderless at desktop resolution
    bool hidden = false;      // tests and screenshot runs draw without showing anything
    bool resizable = true;
    bool vsync = true;
};

// The game's one window with its OpenGL ES 3.0 context, current on the
// calling thread for the window's whole life.
class Window {
public:
    // nullptr and a one-line reason in `error` when there is no display or no
    // GL ES 3 context to be had.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's queue; every event goes to onEvent after the window has
    // updated its own state from it.
    void PollEvents(const std::function<void(const SDL_Event&)>& onEvent = {});
    void SwapBuffers();

    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    bool minimized() const { return minimized_; }
    bool focused() const { return focused_; }
    // Size in window coordinates (what mouse and finger events use) and in
    // framebuffer pixels; they differ on high-DPI screens.
    glm::ivec2 size() const { return size_; }
    glm::ivec2 drawableSize() const { return drawable_; }
    // Top-left corner in desktop coordinates.
    glm::ivec2 position() const;
    // Counts resizes, so a caller can notice one without a callback.
    unsigned resizeCount() const { return resizes_; }
    bool vsync() const { return vsync_; }

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void SetTitle(const std::string& title);

    // The game controllers open now: opened as they are plugged in, closed as
    // they are pulled out.
    int openGamepads() const { return static_cast<int>(pads_.size()); }

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    Window() = default;
    void RefreshSizes();
    void PadPlugged(int deviceIndex);
    void PadPulled(int instanceId);
    std::map<int, SDL_GameController*> pads_;  // by instance id

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    glm::ivec2 size_{0};
    glm::ivec2 drawable_{0};
    unsigned resizes_ = 0;
    bool quit_ = false;
    bool minimized_ = false;
    bool focused_ = true;
    bool vsync_ = false;
    bool fullscreen_ = false;
};

// Holds the main loop to at most N frames per second (--fps N). Vsync alone is
// not enough: under a virtual display swaps return at once.
class FrameLimiter {
public:
    explicit FrameLimiter(double maxFps = 0.0) { set_maxFps(maxFps); }
    void set_maxFps(double fps);  // 0 or less: no cap
    double maxFps() const { return fps_; }

    // Seconds to sleep when a frame ends at `now` (seconds on any monotonic
    // clock); advances the schedule. A frame that ran late does not earn the
    // next ones a burst of catch-up: the schedule restarts from now.
    double Delay(double now);
    // Delay() on the steady clock, then sleeps it off. Call once per frame.
    void Wait();

private:
    double fps_ = 0.0;
    double next_ = -1.0;
};

}  // namespace engine
