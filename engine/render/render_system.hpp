#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.hpp"
#include "engine/render/gpu.hpp"

union SDL_Event;

namespace engine {

class Camera;
class DevOverlay;
class Material;
class RenderTexture;
class Window;
struct FrameData;

// Draws the frame in the world's Render step: every enabled camera by depth
// (sky, opaque objects, blob shadows, then transparent objects, sprites and
// particles back to front), the 2D overlay list over everything, then the
// developer overlay; then clears the overlay list. It does not swap buffers:
// the main loop shows the frame (Window::SwapBuffers) after World::Frame.
// Headless (no window) it only clears the overlay list.
class RenderSystem final : public WorldSystem {
public:
    // The window's GL context must be current; nullptr runs headless.
    explicit RenderSystem(Window* window = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Render() override;
    void EndFrame() override;
    // Sky, fog, ambient and sun belong to a scene: the next starts from the
    // defaults (the world's RenderSettings).
    void SceneUnloaded() override;
    // The world it joins draws at the window's size from now on.
    void Added() override;

    // Feed every SDL event here first (F1 and the developer overlay); true
    // means the overlay used it and the game should not see it.
    bool HandleEvent(const SDL_Event& e);

    bool headless() const { return window_ == nullptr; }
    // Saved as PNG at the end of the next rendered frame (before the developer overlay).
    void RequestScreenshot(std::filesystem::path file) {
        screenshot_ = std::move(file);
        screenshotSaved_.reset();
    }
    // Since the last request: empty until a frame was drawn to save, then whether the file was written.
    std::optional<bool> screenshotSaved() const { return screenshotSaved_; }
#ifdef BRAMBLETON_DEV_TOOLS
    DevOverlay* devOverlay() { return overlay_.get(); }
#endif
    double lastRenderSeconds() const { return renderSeconds_; }
    // The last rendered frame's drawing, step by step (shadow map, opaque,
    // instanced, sky, blob shadows, transparent, blit, overlay), over all cameras.
    struct StepCounts {
        const char* step;
        gpu::DrawCounts counts;
    };
    const std::vector<StepCounts>& stepCounts() const { return steps_; }

    // On: a frame that would show exactly what the last drawn one shows is not
    // drawn, and presented() says so, so the main loop does not present it
    // either: a paused drive or a still menu costs nothing while nobody looks.
    // Everything drawn is compared (cameras, lights, meshes with their
    // materials and places, sprites, particles, the sky, the clock when a
    // shader reads it, the overlay); a camera drawing into a texture, an open
    // developer overlay or a screenshot asked for always draws.
    bool skipUnchangedFrames = false;
    // Whether the last Render drew a frame to present.
    bool presented() const { return presented_; }
    // The next frame draws whatever it shows (the window was exposed or resized).
    void Invalidate() { shown_.clear(); }

private:
    struct CameraPass;
    void DrawCamera(Camera& cam, RenderTexture* target, glm::ivec2 targetSize);
    void DrawOverlayList(glm::ivec2 screen);
    // `against`: a description to match; one whose cameras differ from it (a
    // view that moved) ends after them, a prefix that never matches in full,
    // and says so in `viewMoved`. `camerasOnly`: ends there anyway.
    std::vector<float> DescribeFrame(glm::ivec2 screen, const std::vector<float>* against = nullptr,
                                     bool* viewMoved = nullptr, bool camerasOnly = false) const;
    // `variant`: one of the material's shader's variants draws in its place.
    // The shader bound (its sun-only form in a pass lit by the sun alone), or
    // nullptr when it cannot draw.
    class Shader* Use(const Material& m, const FrameData& f, const class Texture* mainTex = nullptr,
                      class Shader* variant = nullptr);
    // The sun's depth map around the first camera that draws to the screen,
    // when the quality level asks for one; cameras then sample it.
    void DrawSunShadowMap();
    void ApplySunShadow(FrameData& f) const;
    // Adds what was drawn since the last call to `step`'s counts.
    void EndStep(const char* step);

    struct SunShadow {
        bool drawn = false;
        glm::mat4 worldToMap{1.0f};  // world to map uv and depth
        glm::vec4 area{0.0f};        // xyz centre, w radius
    };
    SunShadow sunShadow_;

    Window* window_;
    bool ownsDevice_ = false;
#ifdef BRAMBLETON_DEV_TOOLS
    std::unique_ptr<DevOverlay> overlay_;  // F1; only builds with the developer tools have it
#endif
    std::shared_ptr<RenderTexture> sceneBuffer_;
    std::filesystem::path screenshot_;
    std::optional<bool> screenshotSaved_;
    std::unordered_map<unsigned, unsigned> programPass_;  // program -> pass its frame uniforms are from
    unsigned pass_ = 0;
    const Material* lastMaterial_ = nullptr;
    class Shader* lastShader_ = nullptr;  // what lastMaterial_ bound
    std::chrono::steady_clock::time_point lastFrame_{};
    double renderSeconds_ = 0.0;
    bool presented_ = false;
    std::vector<StepCounts> steps_;
    gpu::DrawCounts stepStart_;
    bool logSteps_ = false;  // BRAMBLETON_DRAW_COUNTS: the steps' counts on stderr now and then
    long long framesDrawn_ = 0;
    std::vector<float> shown_;  // what the last drawn frame showed, when SameAsShown could describe it
};

}  // namespace engine
