#pragma once
// The seam between the SDK calls the game makes (mobile_ads.hpp) and whoever
// serves the ads. Each world has its own: its local test network unless a
// phone build installs another for it at start-up; the game never knows.
//
// Whatever the network, its answers reach the game only on the main thread
// between frames: a network queues them, and AdsSystem::BeginFrame hands them
// over (Pump for the network's own timed queue, then the world's MainThreadQueue).
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "packages/mobile_ads/mobile_ads.hpp"

namespace engine {
class World;
}

namespace mobile_ads {

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // The network the SDK calls go to: the one installed for the current
    // world (whose frame is running), else that world's test network.
    static AdNetwork& Current();
    static AdNetwork& Of(engine::World& world);
    // For that world only; not owned, nullptr goes back to its test network.
    // Install before any ad is made: ads and banners stay with the network
    // that made them.
    static void Install(engine::World& world, AdNetwork* network);

    // Ids for ads and banner views, unique in the process, so a call that
    // reaches another world's network finds nothing of its own there.
    static long long NextId();

    // --- the SDK as a whole
    virtual void SetRequestConfiguration(const RequestConfiguration& config) = 0;
    virtual const RequestConfiguration& requestConfiguration() const = 0;
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual bool initialized() const = 0;
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;

    // --- full-screen formats. `make` builds the ad object of the right type
    // for an id; `done` is answered once, later, with that ad or an error.
    using MakeAd = std::function<std::shared_ptr<FullScreenAd>(long long id)>;
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    virtual void LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                                MakeAd make, LoadDone done) = 0;
    virtual void ShowFullScreen(FullScreenAd& ad, std::function<void(const Reward&)> onReward) = 0;
    // The ad has been marked destroyed already; take it off the screen if it is up.
    virtual void DestroyFullScreen(FullScreenAd& ad) = 0;

    // --- banner views, addressed by the view's id. The view registers at
    // construction and is forgotten at destruction; events go to the view.
    virtual void CreateBanner(BannerView& view) = 0;
    virtual void LoadBanner(BannerView& view, const AdRequest& request) = 0;
    virtual void ShowBanner(long long id) = 0;
    virtual void HideBanner(long long id) = 0;
    virtual void DestroyBanner(long long id) = 0;
    virtual void ForgetBanner(long long id) = 0;
    virtual bool BannerVisible(long long id) const = 0;
    virtual bool BannerLoaded(long long id) const = 0;
    virtual bool BannerDestroyed(long long id) const = 0;

    // Between frames, with the frame's real time: hand over what is due.
    virtual void Pump(double realTime) = 0;

protected:
    // FullScreenAd's bookkeeping, for implementations (friendship does not pass down).
    static void MarkShown(FullScreenAd& ad) { ad.shown_ = true; }
    static bool WasShown(const FullScreenAd& ad) { return ad.shown_; }
};

// Work handed to a world's main thread from wherever a network's answers
// arrive (a phone SDK calls back on its own threads). A network takes its
// world's queue on the main thread when it is installed; Post is then safe
// from any thread, and the world's AdsSystem drains it between frames.
class MainThreadQueue {
public:
    static MainThreadQueue& Of(engine::World& world);

    void Post(std::function<void()> fn);
    // On the main thread: runs what was posted before the drain began.
    void Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
};

// The reference canvas ads are laid out on, the same as the game's canvases:
// banner sizes are points, one point one reference pixel.
inline constexpr glm::vec2 kReferenceResolution{1280.0f, 720.0f};
inline constexpr float kReferenceMatch = 0.5f;
// The screen's size now in reference units.
glm::vec2 ScreenSizeInPoints();
// Anchored adaptive banners get a height from the screen's height.
int AdaptiveBannerHeight(float screenHeightPoints);

}  // namespace mobile_ads
