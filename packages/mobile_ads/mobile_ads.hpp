#pragma once
// The mobile advertising SDK as the game sees it: request configuration,
// initialisation, three full-screen formats and banner views. The network
// behind it is pluggable (AdNetwork); the local test network is the default
// everywhere, and a phone build adds one over the real SDK without touching
// the game.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace mobile_ads {

enum class MaxAdContentRating { G, PG, T, MA, Unspecified };
enum class TagForChildDirectedTreatment { Unspecified, True, False };

struct RequestConfiguration {
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    bool sameAppKeyEnabled = true;
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};

// One ad request and its network extras ("npa", "rdp", ...).
struct AdRequest {
    std::map<std::string, std::string> extras;
    AdRequest& AddExtra(const std::string& key, const std::string& value) {
        extras[key] = value;
        return *this;
    }
};

struct AdError {
    int code = 0;
    std::string message;
};

// The AdError codes the networks answer with.
namespace ErrorCode {
inline constexpr int Internal = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int NetworkError = 2;
inline constexpr int NoFill = 3;
inline constexpr int AdAlreadyUsed = 4;     // Show on an ad that has been shown
inline constexpr int AnotherAdShowing = 5;  // Show while another full-screen ad is up
inline constexpr int NotLoaded = 6;         // Show on an ad no network handed out
}  // namespace ErrorCode

struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode = "USD";
    int precision = 0;
};

struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};

struct InitializationStatus {
    bool ready = true;
};

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner };
const char* FormatName(AdFormat f);  // "interstitial", "rewarded", "rewarded-interstitial", "banner"

namespace MobileAds {

void SetRequestConfiguration(const RequestConfiguration& config);
const RequestConfiguration& GetRequestConfiguration();
// The completion callback comes on the main thread, between frames.
void Initialize(std::function<void(const InitializationStatus&)> onComplete);
bool initialized();
// Where events are raised. This implementation always raises them on the main
// thread between frames; the flag is kept for callers that set it.
void SetRaiseAdEventsOnMainThread(bool onMainThread);

}  // namespace MobileAds

// What every full-screen format offers. Event callbacks are set by the game
// after a successful load; each is optional.
class FullScreenAd {
public:
    virtual ~FullScreenAd();

    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

    // True while the ad is loaded, not yet shown, and not destroyed.
    bool CanShowAd() const;
    // Frees the ad; a destroyed ad raises no further events.
    void Destroy();
    bool destroyed() const { return destroyed_; }
    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return unit_; }
    long long id() const { return id_; }

protected:
    FullScreenAd(AdFormat format, std::string unit, long long id);
    void ShowAd(std::function<void(const Reward&)> onReward);

private:
    friend class AdNetwork;
    AdFormat format_;
    std::string unit_;
    long long id_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    // The callback comes once, on the main thread between frames, with an ad or an error.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowAd(nullptr); }
    InterstitialAd(std::string unit, long long id) : FullScreenAd(AdFormat::Interstitial, std::move(unit), id) {}
};

class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // onUserEarnedReward comes when the player has watched to the end.
    void Show(std::function<void(const Reward&)> onUserEarnedReward) { ShowAd(std::move(onUserEarnedReward)); }
    RewardedAd(std::string unit, long long id) : FullScreenAd(AdFormat::Rewarded, std::move(unit), id) {}
};

class RewardedInterstitialAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(const Reward&)> onUserEarnedReward) { ShowAd(std::move(onUserEarnedReward)); }
    RewardedInterstitialAd(std::string unit, long long id)
        : FullScreenAd(AdFormat::RewardedInterstitial, std::move(unit), id) {}
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 320;
    int height = 50;
    bool adaptive = false;

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize Custom(int w, int h) { return {w, h, false}; }
    // Anchored adaptive size for the screen's current orientation; width
    // FullWidth spans the screen. The height is chosen at creation time.
    static AdSize AnchoredAdaptive(int width);
};

// A banner view at an anchor. Loading fills it when the network has content;
// it is visible only between Show and Hide, and only once filled.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    bool visible() const;  // shown (not hidden), filled and not destroyed
    bool loaded() const;   // has content
    bool destroyed() const;
    const std::string& adUnitId() const { return unit_; }
    AdPosition position() const { return position_; }
    AdSize size() const { return size_; }  // resolved at creation, in points (reference-canvas pixels)
    long long id() const { return id_; }

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;

private:
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    long long id_;
};

}  // namespace mobile_ads
