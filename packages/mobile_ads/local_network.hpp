#pragma once
// The local ad network: serves test ads with no phone and no connection, so
// every ad path of the game runs on the desktop, headless, and in tests.
//
// Its behaviour is set by tests and the scenario runner (fill, latency,
// failures on purpose); everything asked of it is recorded for them to read.
// Loads answer after a latency of REAL time, so a game that has slowed its
// clock still gets its ads; the answers, and every other event, wait in a
// queue until AdsSystem::BeginFrame hands them over between frames.
//
// Each world has its own, made from the defaults when first asked for. A
// shown full-screen ad is a "Test Ad" card over everything, built from UI
// widgets on a canvas of its own in that world: the card takes every
// tap, "Close" (top right) closes it, and rewarded formats count down to their
// reward. Banners are labelled rectangles at their anchor. Headless, the
// widgets exist and take taps; only the drawing is skipped.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/mobile_ads/ad_network.hpp"

namespace engine {
class World;
}

namespace mobile_ads {

class AdOverlay;

// One request the game made, with what was in force when it made it.
struct RecordedRequest {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::map<std::string, std::string> extras;
    RequestConfiguration configuration;
    double realTime = 0.0;  // when it was made
};

// How a banner view looks to the player: gone (destroyed or never made),
// there but not seen (hidden, or shown with nothing loaded yet), or on screen.
enum class BannerState { None, Hidden, Shown };

// For scripts and flags: the format FormatName gives that name, and a banner
// state as a word ("none", "hidden", "shown").
std::optional<AdFormat> ParseFormat(std::string_view name);
const char* BannerStateName(BannerState state);

struct BannerInfo {
    long long id = 0;
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool shown = false;   // between Show and Hide
    bool loaded = false;  // has content
    bool destroyed = false;
};

class LocalNetwork final : public AdNetwork {
public:
    static constexpr double kDefaultLatency = 0.5;
    static constexpr double kDefaultInitLatency = 0.2;
    static constexpr double kDefaultRewardSeconds = 5.0;

    // The current world's test network (outside any world, the process's);
    // a given world's.
    static LocalNetwork& Current();
    static LocalNetwork& Of(engine::World& world);

    // Builds its widgets in `world`; with none it draws nothing.
    explicit LocalNetwork(engine::World* world = nullptr);
    ~LocalNetwork() override;
    LocalNetwork(const LocalNetwork&) = delete;
    LocalNetwork& operator=(const LocalNetwork&) = delete;

    // --- behaviour
    void SetFill(bool fill);                  // every format
    void SetFill(AdFormat format, bool fill);
    bool fill(AdFormat format) const;
    void SetLatency(double seconds);          // load answers, real time
    double latency() const { return latency_; }
    void SetInitLatency(double seconds);
    void SetRewardSeconds(double seconds);    // the rewarded count-down
    double rewardSeconds() const { return reward_seconds_; }
    // Share of loads (0..1) that fail with a network error, drawn from the
    // engine's seeded generator so a seeded run fails the same loads.
    void SetFlakiness(double probability);
    void FailNextLoads(AdFormat format, int count);
    void FailNextShow(AdFormat format);
    // "fill", "nofill" or "flaky" (half of loads fail), as `--ads` gives it;
    // false, changing nothing, for anything else.
    bool ApplyMode(std::string_view mode);

    // --- the player in front of the shown ad. False when no ad is up.
    bool CloseShownAd();  // early for a rewarded ad: no reward
    // Watches to the end: a rewarded ad grants its reward (once), then closes.
    bool WatchShownAd();
    bool ClickShownAd();

    // --- what happened
    std::optional<AdFormat> ShowingFormat() const;
    const FullScreenAd* ShowingAd() const;
    // Seconds of count-down left on the shown rewarded ad (0 once granted);
    // nothing when no rewarded ad is up.
    std::optional<double> RewardSecondsLeft() const;
    bool rewardGranted() const;  // the shown ad has granted its reward

    int LoadCount(AdFormat format) const;
    int ShowCount(AdFormat format) const;  // shows that put an ad on screen
    std::optional<RecordedRequest> LastRequest(AdFormat format) const;
    const std::vector<RecordedRequest>& Requests() const { return requests_; }
    bool SameAppKeyEnabled() const { return config_.sameAppKeyEnabled; }
    int initializeCount() const { return initialize_calls_; }
    bool raiseEventsOnMainThread() const { return main_thread_flag_; }
    std::size_t PendingEvents() const { return events_.size(); }

    // Banner views in creation order, destroyed ones too, so an index names
    // the same view for the network's whole life.
    int BannerCount() const { return static_cast<int>(banners_.size()); }
    std::optional<BannerInfo> Banner(int index) const;
    mobile_ads::BannerState BannerState(int index) const;
    // The newest view made for that unit id.
    mobile_ads::BannerState BannerState(const std::string& adUnitId) const;

    // --- AdNetwork
    void SetRequestConfiguration(const RequestConfiguration& config) override;
    const RequestConfiguration& requestConfiguration() const override { return config_; }
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    bool initialized() const override { return initialized_; }
    void SetRaiseAdEventsOnMainThread(bool onMainThread) override { main_thread_flag_ = onMainThread; }
    void LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request, MakeAd make,
                        LoadDone done) override;
    void ShowFullScreen(FullScreenAd& ad, std::function<void(const Reward&)> onReward) override;
    void DestroyFullScreen(FullScreenAd& ad) override;
    void CreateBanner(BannerView& view) override;
    void LoadBanner(BannerView& view, const AdRequest& request) override;
    void ShowBanner(long long id) override;
    void HideBanner(long long id) override;
    void DestroyBanner(long long id) override;
    void ForgetBanner(long long id) override;
    bool BannerVisible(long long id) const override;
    bool BannerLoaded(long long id) const override;
    bool BannerDestroyed(long long id) const override;
    void Pump(double realTime) override;

private:
    static constexpr std::size_t kFormats = 4;
    static std::size_t Index(AdFormat f) { return static_cast<std::size_t>(f); }

    struct Event {
        double due;
        unsigned long long seq;
        std::function<void()> run;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onReward;
        double openedAt = 0.0;
        bool rewardGranted = false;
    };
    struct BannerRecord {
        BannerInfo info;
        BannerView* view = nullptr;  // null once the view object is gone
    };

    double Now() const;
    void Post(double delay, std::function<void()> fn);
    void Record(AdFormat format, const std::string& unit, const AdRequest& request);
    // The error the next load of this format gets, if it fails.
    std::optional<AdError> DecideLoad(AdFormat format);
    void PostAdEvent(const std::shared_ptr<FullScreenAd>& ad, std::function<void(FullScreenAd&)> raise);
    void PostShowFailure(const std::shared_ptr<FullScreenAd>& ad, int code, std::string message);
    void PostReward(const Showing& s);
    void TakeDown();  // the shown ad leaves the screen
    void GrantDueReward();
    BannerRecord* FindBanner(long long id);
    const BannerRecord* FindBanner(long long id) const;
    // The widgets follow the state. Only what puts something on screen may
    // build them: a banner destroyed while its world is torn down must not
    // make new objects in that world.
    void SyncOverlay(bool mayBuild);

    // behaviour
    std::array<bool, kFormats> fill_{};
    double latency_ = kDefaultLatency;
    double init_latency_ = kDefaultInitLatency;
    double reward_seconds_ = kDefaultRewardSeconds;
    double flakiness_ = 0.0;
    std::array<int, kFormats> fail_loads_{};
    std::array<int, kFormats> fail_shows_{};

    // state
    RequestConfiguration config_;
    bool initialized_ = false;
    bool main_thread_flag_ = true;
    int initialize_calls_ = 0;
    std::vector<std::pair<long long, std::weak_ptr<FullScreenAd>>> ads_;  // every ad handed out
    std::optional<Showing> showing_;
    std::vector<BannerRecord> banners_;
    std::vector<Event> events_;
    unsigned long long seq_ = 0;
    double last_pump_ = 0.0;

    // records
    std::array<int, kFormats> loads_{};
    std::array<int, kFormats> shows_{};
    std::vector<RecordedRequest> requests_;

    engine::World* world_ = nullptr;
    std::unique_ptr<AdOverlay> overlay_;
};

}  // namespace mobile_ads
