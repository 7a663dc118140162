#pragma once
#include <array>

union SDL_Event;

namespace engine {

class Window;
class World;

// The developer's window over the game (Dear ImGui), shown with F1: frame
// time, object count, draw calls, the inspector panels of the live objects
// (DevInspector), the scene tree. Needs a window; the
// renderer makes one when it has a GPU.
class DevOverlay {
public:
    explicit DevOverlay(Window& window);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // F1 toggles it. True when the event was for the overlay (the toggle, or
    // pointer and keys over it while shown): do not pass it to the game.
    bool HandleEvent(const SDL_Event& e);
    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }

    // Records a frame's time, then draws when shown. frameSeconds is the real
    // time since the previous frame, renderSeconds what drawing it took.
    void Draw(World* world, double frameSeconds, double renderSeconds);

private:
    void Start();
    void DrawInspectors(World& world);  // the panels components put up (DevInspector)
    void DrawTree(World& world);

    Window& window_;
    void* context_ = nullptr;  // ImGuiContext, once first shown
    bool visible_ = false;
    std::array<float, 120> frameMs_{};
    std::size_t next_ = 0;
    double renderMs_ = 0.0;
};

}  // namespace engine
