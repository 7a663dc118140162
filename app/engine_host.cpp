#include "app/engine_host.hpp"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/assets.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/texture_decode.hpp"
#include "engine/store/store.hpp"

namespace app {
namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) { quitSignal = 1; }

long long WallNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The installed icon, at the size a title bar or a task switcher scales from.
// A game without one (a build not yet packaged) keeps the system's.
std::optional<engine::WindowIcon> WindowIcon() {
    constexpr int kSize = 64;
    std::filesystem::path path = engine::IconPath("brambleton", kSize);
    if (path.empty()) return std::nullopt;
    std::string why;
    auto bytes = engine::ReadFileBytes(path, engine::kMaxFileBytes, &why);
    engine::DecodedImage picture;
    if (bytes) picture = engine::DecodeImage(*bytes);
    if (!bytes || !picture.ok()) {
        engine::Log::Warning("window icon " + path.string() + " " + (bytes ? picture.error : why));
        return std::nullopt;
    }
    // Decoded bottom row first, as textures are; a window icon starts at the top.
    engine::WindowIcon icon{picture.width, picture.height, {}};
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    icon.rgba.reserve(picture.rgba.size());
    for (int y = picture.height - 1; y >= 0; --y) {
        auto from = picture.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        icon.rgba.insert(icon.rgba.end(), from, from + static_cast<std::ptrdiff_t>(row));
    }
    return icon;
}

}  // namespace

double PausableClock::Now() const {
    double now = pausedAt_ >= 0.0 ? pausedAt_ : real_.Now();
    return now - pausedTotal_;
}

void PausableClock::Pause() {
    if (pausedAt_ < 0.0) pausedAt_ = real_.Now();
}

void PausableClock::Resume() {
    if (pausedAt_ < 0.0) return;
    pausedTotal_ += real_.Now() - pausedAt_;
    pausedAt_ = -1.0;
}

EngineHost::EngineHost(const Options& options, std::string& error, engine::Store* store)
    : options_(options),
      store_(store),
      limiter_(options.fps),
      fps_(options.fps),
      fullscreen_(options.fullscreen),
      stamps_(std::getenv("BRAMBLETON_FRAME_STAMPS") != nullptr) {
    // A window ends on SIGTERM and SIGINT as on its close, and a script says it
    // was interrupted; any other headless run has nothing to finish and dies of
    // the signal. Caught before the window is made, so SDL leaves them to us.
    if (!options.headless || !options.script.empty()) CatchQuitSignals();
    std::unique_ptr<engine::Clock> clock;
    if (options.headless) {
        auto m = std::make_unique<engine::ManualClock>();
        manual_ = m.get();
        clock = std::move(m);
    } else {
        engine::WindowOptions wo;
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
        wo.fullscreen = options.fullscreen;
        wo.hidden = false;
        wo.className = BRAMBLETON_APP_ID;
        wo.icon = WindowIcon();
        wo.gamepadMappings = engine::platform::GamepadMappingsPath();
        RestoreWindowPlace(wo);
        window_ = engine::Window::Create(wo, &error);
        if (!window_) return;
        auto p = std::make_unique<PausableClock>();
        pausable_ = p.get();
        clock = std::move(p);
    }
    world_ = std::make_unique<engine::World>(std::move(clock));
    world_->SetDrawn(!options.headless);
    engine::Prefs::Use(*world_, store_);
    // The new world is current until another one runs a frame: these reach it.
    if (options.seed) engine::Random::InitState(*options.seed);
    // Headless runs never hand addresses to the desktop; they only record them.
    engine::platform::SetRecordOnly(options.headless);
    lastInput_ = engine::RealClock().Now();
    if (window_) {
        engine::InputFeed::SetScreenSize(*world_, window_->drawableSize());
        engine::InputFeed::SetWindowSize(*world_, window_->size());
        // What each key types on the player's layout, for the keys page.
        engine::InputFeed::ReadKeyboardLayout(*world_);
    }

    input_ = std::make_unique<engine::InputSystem>();
    physics_ = std::make_unique<engine::PhysicsSystem>();
    net_ = std::make_unique<engine::NetSystem>();
    ads_ = std::make_unique<mobile_ads::AdsSystem>();
    engine::AudioSettings as;
    as.headless = options.headless;
    audio_ = std::make_unique<engine::AudioSystem>(as);
    ui_ = std::make_unique<engine::ui::EventSystem>();
    // Headless, nothing shows the canvases: laying them out each frame would be wasted.
    ui_->drawOverlay = !options.headless;
    render_ = std::make_unique<engine::RenderSystem>(window_.get());
    // A menu nobody touches is not drawn again and again unchanged.
    render_->skipUnchangedFrames = true;
    // Frame order: input first, physics in the fixed steps, then what delivers
    // outside events (network, ads), audio, the UI's pass, and drawing last.
    for (engine::WorldSystem* s : std::initializer_list<engine::WorldSystem*>{
             input_.get(), physics_.get(), net_.get(), ads_.get(), audio_.get(), ui_.get(), render_.get()})
        world_->AddSystem(s);
    ok_ = true;
}

EngineHost::~EngineHost() {
    if (stamps_ && framesShown_ > 0)
        std::fprintf(stderr, "frame-stamp last %lld %lld\n", framesShown_, lastShownAt_);
    KeepWindowPlace();
    if (signalsCaught_) {
        sigaction(SIGTERM, &formerTerm_, nullptr);
        sigaction(SIGINT, &formerInt_, nullptr);
    }
    if (!world_) return;
    // Objects go first, while the systems they talk to on the way out still exist.
    world_->Clear();
    for (engine::WorldSystem* s : std::initializer_list<engine::WorldSystem*>{
             render_.get(), ui_.get(), audio_.get(), ads_.get(), net_.get(), physics_.get(), input_.get()})
        world_->RemoveSystem(s);
    render_.reset();
    ui_.reset();
    audio_.reset();
    ads_.reset();
    net_.reset();
    physics_.reset();
    input_.reset();
    world_.reset();
    window_.reset();
}

// SDL's own handlers are there only while it runs video, and a headless run
// has none; ours serve both. Without SA_RESTART a script's read of its next
// line on standard input returns at the signal, and is told.
void EngineHost::CatchQuitSignals() {
    quitSignal = 0;
    struct sigaction caught {};
    caught.sa_handler = OnQuitSignal;
    sigemptyset(&caught.sa_mask);
    sigaction(SIGTERM, &caught, &formerTerm_);
    sigaction(SIGINT, &caught, &formerInt_);
    signalsCaught_ = true;
}

bool EngineHost::quitRequested() const {
    return (signalsCaught_ && quitSignal != 0) || (window_ && window_->quitRequested());
}

bool EngineHost::quitting() const {
    return quitRequested() || (world_ && engine::platform::QuitRequested(*world_));
}

// The window opens where and as large as the player left it, unless --window says otherwise.
// Read before the world exists, so from the store itself.
void EngineHost::RestoreWindowPlace(engine::WindowOptions& wo) const {
    if (!store_) return;
    const engine::Store& saved = *store_;
    if (!saved.HasKey(kWindowX) || !saved.HasKey(kWindowY)) return;
    wo.position = glm::ivec2(saved.GetInt(kWindowX), saved.GetInt(kWindowY));
    if (options_.windowGiven || !saved.HasKey(kWindowWidth) || !saved.HasKey(kWindowHeight)) return;
    // A stored size out of the flag's range is not the game's own: keep the default.
    int w = saved.GetInt(kWindowWidth), h = saved.GetInt(kWindowHeight);
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return;
    wo.width = w;
    wo.height = h;
}

// Written once, as the window closes: a drag's every step would be a disk write.
void EngineHost::KeepWindowPlace() const {
    // Full screen has no place of its own: the window's keeps the last one.
    if (!window_ || window_->fullscreen() || !store_) return;
    glm::ivec2 at = window_->position(), size = window_->size();
    store_->SetInt(kWindowX, at.x);
    store_->SetInt(kWindowY, at.y);
    store_->SetInt(kWindowWidth, size.x);
    store_->SetInt(kWindowHeight, size.y);
}

void EngineHost::SetFocus(bool focused) {
    if (!focused && world_) engine::InputFeed::ReleaseAll(*world_);
    if (world_) world_->SetApplicationFocus(focused);
}

void EngineHost::SetBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    if (background) {
        engine::InputFeed::ReleaseAll(*world_);
        audio_->SuspendDevice();
        if (pausable_) pausable_->Pause();
    } else {
        if (pausable_) pausable_->Resume();
        audio_->ResumeDevice();
    }
}

void EngineHost::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
        e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION ||
        e.type == SDL_FINGERUP || e.type == SDL_CONTROLLERAXISMOTION || e.type == SDL_CONTROLLERBUTTONDOWN ||
        e.type == SDL_WINDOWEVENT)
        lastInput_ = engine::RealClock().Now();
    if (e.type == SDL_WINDOWEVENT) {
        render_->Invalidate();  // uncovered, resized, shown: the last picture may be gone
        switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED: SetBackground(true); return;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: SetBackground(false); return;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                engine::InputFeed::SetScreenSize(*world_, window_->drawableSize());
                engine::InputFeed::SetWindowSize(*world_, window_->size());
                return;
            case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); return;
            case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); return;
            default: return;
        }
    }
    if (e.type == SDL_APP_WILLENTERBACKGROUND) return SetBackground(true);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) return SetBackground(false);
    if (background_) return;  // no input while away
    if (render_->HandleEvent(e)) return;
    engine::InputFeed::HandleSdlEvent(*world_, e);
}

void EngineHost::RunFrame() {
    if (manual_) {
        manual_->Advance(options_.frameTime);
        world_->Frame();
        FrameShown();
        return;
    }
    window_->PollEvents([this](const SDL_Event& e) { HandleEvent(e); });
    if (background_ || window_->minimized()) {
        // Keep state, draw nothing, and do not spin while nobody is looking.
        SetBackground(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return;
    }
    world_->Frame();
    ShowCursorAsAsked();
    if (render_->presented()) {
        window_->SwapBuffers();
        FrameShown();
    }
    double now = engine::RealClock().Now();
    // Something held (a finger, the mouse button, the throttle) counts as being played.
    if (engine::InputFeed::Holding(*world_)) lastInput_ = now;
    constexpr double kIdleAfter = 3.0;
    bool idle = options_.idleFps > 0 && now - lastInput_ > kIdleAfter;
    double cap = idle ? (fps_ > 0 ? std::min(fps_, options_.idleFps) : options_.idleFps) : fps_;
    if (cap != limiter_.maxFps()) limiter_.set_maxFps(cap);
    limiter_.Wait();
}

void EngineHost::ShowCursorAsAsked() {
    bool shown = engine::InputFeed::CursorShown(*world_);
    if (shown == cursorShown_) return;
    cursorShown_ = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void EngineHost::FrameShown() {
    if (!stamps_) return;
    lastShownAt_ = WallNanoseconds();
    if (++framesShown_ == 1) std::fprintf(stderr, "frame-stamp first %lld\n", lastShownAt_);
    // The first frame shown of each scene, after its start-up work (shaders
    // compiled, textures made on first use): a drive's frame rate counts from here.
    if (int scene = world_->activeSceneIndex(); scene != stampedScene_) {
        stampedScene_ = scene;
        std::fprintf(stderr, "frame-stamp scene %lld %lld %s\n", framesShown_, lastShownAt_,
                     world_->activeSceneName().c_str());
    }
}

void EngineHost::SetFrameCap(double fps) { fps_ = std::max(fps, 0.0); }

void EngineHost::SetFullscreen(bool on) {
    fullscreen_ = on;
    if (window_) window_->SetFullscreen(on);
}

bool EngineHost::RequestScreenshot(const std::string& file) {
    if (!window_) return false;
    render_->RequestScreenshot(file);
    return true;
}

std::optional<bool> EngineHost::ScreenshotResult() const {
    if (!window_) return false;
    return render_->screenshotSaved();
}

}  // namespace app
