#pragma once
#include <signal.h>

#include <memory>
#include <optional>
#include <string>

#include "app/options.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/net/net_system.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/event_system.hpp"
#include "packages/mobile_ads/ads_system.hpp"

namespace engine {
class Store;
}

namespace app {

// Real time that stops while the game is in the background, so nothing that
// waits on real time runs out while nobody is looking.
class PausableClock final : public engine::Clock {
public:
    double Now() const override;
    void Pause();
    void Resume();

private:
    engine::RealClock real_;
    double pausedAt_ = -1.0;
    double pausedTotal_ = 0.0;
};

// The engine as the game runs on it: the window (unless headless), the world
// and its systems in frame order, and one call that runs a frame.
class EngineHost {
public:
    // Fills error and leaves ok() false when a window was wanted and none could be had.
    // `store` (not owned, outliving the host) is the run's save: the window's
    // place is read from it, and the world is handed it as soon as it exists.
    // Without one the world keeps its keys in memory. The world is seeded with
    // --seed and only records addresses when headless.
    EngineHost(const Options& options, std::string& error, engine::Store* store = nullptr);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    bool ok() const { return ok_; }
    engine::World& world() { return *world_; }
    engine::Window* window() { return window_.get(); }
    engine::RenderSystem& renderer() { return *render_; }
    engine::AudioSystem& audio() { return *audio_; }
    bool headless() const { return !window_; }
    // The window's close, or SIGTERM or SIGINT to a windowed run or a headless
    // run of a script; seen at once, between frames too.
    bool quitRequested() const;
    // That, or the game's own Quit (the main menu's button).
    bool quitting() const;

    // One iteration of the main loop: events, the world's frame, showing it,
    // and (windowed) the frame cap. While minimised: events only, then a nap.
    void RunFrame();
    // The window gained or lost focus (its own events call this; scripts may):
    // held input is let go, and the game hears it at the next frame.
    void SetFocus(bool focused);

    // The store's keys for where the window was last closed.
    static constexpr const char* kWindowX = "Desktop.WindowX";
    static constexpr const char* kWindowY = "Desktop.WindowY";
    static constexpr const char* kWindowWidth = "Desktop.WindowWidth";
    static constexpr const char* kWindowHeight = "Desktop.WindowHeight";

    // The frame cap of a windowed run (0: none) and whether the window fills
    // the screen. Headless runs keep both as asked and draw nothing.
    double frameCap() const { return fps_; }
    void SetFrameCap(double fps);
    bool fullscreen() const { return window_ ? window_->fullscreen() : fullscreen_; }
    void SetFullscreen(bool on);

    // Saved at the end of the next drawn frame; false headless.
    bool RequestScreenshot(const std::string& file);
    // Since the last request: empty until a frame was drawn, then whether the file was written.
    std::optional<bool> ScreenshotResult() const;

private:
    void CatchQuitSignals();
    void HandleEvent(const union SDL_Event& e);
    void RestoreWindowPlace(engine::WindowOptions& wo) const;
    void KeepWindowPlace() const;
    void ShowCursorAsAsked();
    void SetBackground(bool background);
    void FrameShown();

    Options options_;
    engine::Store* store_ = nullptr;
    bool ok_ = false;
    bool signalsCaught_ = false;
    struct sigaction formerTerm_ {}, formerInt_ {};
    engine::ManualClock* manual_ = nullptr;
    PausableClock* pausable_ = nullptr;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::InputSystem> input_;
    std::unique_ptr<engine::PhysicsSystem> physics_;
    std::unique_ptr<engine::NetSystem> net_;
    std::unique_ptr<mobile_ads::AdsSystem> ads_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::ui::EventSystem> ui_;
    std::unique_ptr<engine::RenderSystem> render_;
    engine::FrameLimiter limiter_;
    double fps_ = 0.0;
    bool fullscreen_ = false;
    bool background_ = false;
    bool cursorShown_ = true;
    // Real time of the last input event or held key/finger: a menu nobody
    // touches drops to the idle frame rate, so it does not burn a core.
    double lastInput_ = 0.0;
    // With BRAMBLETON_FRAME_STAMPS set, the wall-clock times (ns since the
    // epoch) of the first and the last shown frame, and of the first shown in
    // each scene, go to stderr, so bench/run can time start-up from exec and
    // bench/fps the frame rate of a drive from outside.
    bool stamps_ = false;
    long long framesShown_ = 0;
    long long lastShownAt_ = 0;
    int stampedScene_ = -1;
};

}  // namespace app
