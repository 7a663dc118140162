/*
 * Shows a Dear ImGui panel over the finished frame and decides which input events it keeps from
 * the game. HandleEvent flips visibility on F1 and feeds other events to ImGui while the panel is
 * shown; Draw records the frame's timing whether shown or not, then builds and renders the panel.
 * Both go through Start, which creates the ImGui context on first use and makes it current on
 * later calls. The overlay borrows the window and its GL context, so it has to be destroyed while
 * they still exist.
 */
#include "engine/render/dev_overlay.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <numeric>

#include "engine/core/world.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/dev_inspector.hpp"
#include "engine/render/gpu.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality_settings.hpp"

namespace engine {
namespace {

ImGuiContext* Ctx(void* p) { return static_cast<ImGuiContext*>(p); }

// Touch counts as pointer input, so a finger on the panel is kept from the game just as a click
// is.
bool IsPointerEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP ||
           type == SDL_FINGERMOTION;
}

bool IsKeyEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

}  // namespace

DevOverlay::DevOverlay(Window& window) : window_(window) {}

DevOverlay::~DevOverlay() {
    // An overlay that was never shown has no context and nothing to shut down. Otherwise the two
    // backends go first, because they keep their data in the context destroyed last.
    if (!context_) return;
    ImGui::SetCurrentContext(Ctx(context_));
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Ctx(context_));
}

// Dear ImGui starts the first time the overlay is shown: its cursors, fonts
// and shaders are no part of a start-up that never opens it.
void DevOverlay::Start() {
    if (context_) {
        ImGui::SetCurrentContext(Ctx(context_));
        return;
    }
    context_ = ImGui::CreateContext();
    // The backends below attach themselves to the current context, so it must be set before they
    // start.
    ImGui::SetCurrentContext(Ctx(context_));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini dropped wherever the game was started from
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_.sdlWindow(), window_.glContext());
    ImGui_ImplOpenGL3_Init("#version 300 es");
}

bool DevOverlay::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        // Holding F1 sends repeated key-downs; those are swallowed without toggling, or the panel
        // would flicker. The release is swallowed too, so the game does not see half a key press.
        if (!e.key.repeat) visible_ = !visible_;
        return true;
    }
    if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_F1) return true;
    if (!visible_) return false;
    Start();
    ImGui_ImplSDL2_ProcessEvent(&e);
    // ImGui works these flags out in NewFrame, so they reflect the last frame drawn, not the event
    // just handed over.
    const ImGuiIO& io = ImGui::GetIO();
    if (IsPointerEvent(e.type)) return io.WantCaptureMouse;
    if (IsKeyEvent(e.type)) return io.WantCaptureKeyboard;
    return false;
}

void DevOverlay::Draw(World* world, double frameSeconds, double renderSeconds) {
    // Recorded even while hidden, so the graph already has its history when the panel opens.
    frameMs_[next_] = static_cast<float>(frameSeconds * 1000.0);
    // Wraps round the 120 slots; afterwards next_ points at the oldest entry, which is the one
    // overwritten next.
    next_ = (next_ + 1) % frameMs_.size();
    renderMs_ = renderSeconds * 1000.0;
    if (!visible_) return;

    Start();
    // Both backends must begin their frame before ImGui::NewFrame, which uses the display size,
    // time step and input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer (F1)");

    float sum = std::accumulate(frameMs_.begin(), frameMs_.end(), 0.0f);
    float worst = *std::max_element(frameMs_.begin(), frameMs_.end());
    float avg = sum / static_cast<float>(frameMs_.size());
    // An average of 16.67 ms reads as 60 fps; the test avoids dividing by zero.
    ImGui::Text("frame %.2f ms (%.0f fps), worst %.2f ms", avg, avg > 0 ? 1000.0f / avg : 0.0f, worst);
    // Counts the engine's draws only: ImGui's backend issues its own without going through gpu.
    gpu::DrawCounts drawn = gpu::drawCounts();
    ImGui::Text("render %.2f ms, %d draw calls, %d GPU objects", renderMs_, drawn.draws, gpu::Live().total());
    ImGui::Text("%d material binds, %lld vertices, %lld triangles", drawn.programs, drawn.vertices,
                drawn.triangles);
    // Passing next_ as the offset plots oldest to newest. The scale reaches at least 33 ms, so a
    // steady 16 ms sits near half height, and a worse spike stretches it.
    ImGui::PlotLines("##frames", frameMs_.data(), static_cast<int>(frameMs_.size()), static_cast<int>(next_),
                     nullptr, 0.0f, std::max(33.0f, worst), ImVec2(-1, 40));
    // Without a world the panel still shows its timings.
    if (world) {
        int quality = QualitySettings::GetQualityLevel(*world);
        ImGui::Text("quality %d %s, scale %.2f", quality, QualitySettings::names()[quality].c_str(),
                    QualitySettings::renderScale(quality));
        int particles = 0;
        for (ParticleSystem* ps : world->Instances<ParticleSystem>().Active()) particles += ps->particleCount();
        ImGui::Text("scene '%s', %zu objects, %d particles", world->activeSceneName().c_str(),
                    world->objectCount(), particles);
        DrawInspectors(*world);
        ImGui::Separator();
        DrawTree(*world);
    }
    ImGui::End();
    ImGui::Render();
    glm::ivec2 size = window_.drawableSize();
    // Whatever target was drawn last may still be bound, so the panel selects the window and its
    // full size in framebuffer pixels.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::DrawInspectors(World& world) {
    for (DevInspector* panel : world.Instances<DevInspector>().Active()) {
        // The panel's address goes into the widget ids, so two panels with the same title or
        // labels keep separate sliders.
        ImGui::PushID(panel);
        if (ImGui::CollapsingHeader(panel->title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool changed = false;
            for (const DevInspector::Field& f : panel->fields) {
                // A field needs both functions, since both are called below without a further
                // check.
                if (!f.get || !f.set) continue;
                float v = f.get();
                if (ImGui::SliderFloat(f.label.c_str(), &v, f.min, f.max, "%.3f")) {
                    f.set(v);
                    changed = true;
                }
            }
            // Called once per panel after its sliders have been walked, so the callback sees the
            // new values together.
            if (changed && panel->edited) panel->edited();
        }
        ImGui::PopID();
    }
}

void DevOverlay::DrawTree(World& world) {
    // ImGui wants EndChild even when BeginChild returns false, unlike its tree nodes.
    if (!ImGui::BeginChild("tree")) {
        ImGui::EndChild();
        return;
    }
    // Recursive through a lambda holding itself: the tree is a few levels deep.
    auto node = [](auto& self, GameObject& go) -> void {
        const auto& kids = go.transform().children();
        bool active = go.activeInHierarchy();
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanAvailWidth;
        // A leaf pushes nothing when open, so it must not be popped; the kids.empty() test further
        // down keeps TreePop matched to the nodes that did push.
        if (kids.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
        if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        // The object's address is the node id, so objects sharing a name open and close
        // independently.
        bool open = ImGui::TreeNodeEx(&go, flags, "%s%s  (%zu)", go.name().c_str(),
                                      go.activeSelf() ? "" : " [off]", go.components().size());
        if (!active) ImGui::PopStyleColor();
        if (open && !kids.empty()) {
            // Walks a copy of the child list, so the loop does not depend on the live one staying
            // put.
            for (Transform* child : std::vector<Transform*>(kids)) self(self, child->gameObject());
            ImGui::TreePop();
        }
    };
    // Starts from parentless objects only; the others are reached through their parents, so none
    // is listed twice.
    for (const auto& go : world.objects())
        if (!go->transform().parent() && !go->destroying()) node(node, *go);
    ImGui::EndChild();
}

}  // namespace engine
