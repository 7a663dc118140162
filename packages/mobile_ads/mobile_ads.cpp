// The SDK calls the game makes, passed on to the network in use.
#include "packages/mobile_ads/mobile_ads.hpp"

#include <cmath>

#include "packages/mobile_ads/ad_network.hpp"

namespace mobile_ads {

const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded-interstitial";
        case AdFormat::Banner: return "banner";
    }
    // Reached only by a value outside the enumerators, as the switch names all four.
    return "?";
}

namespace MobileAds {

void SetRequestConfiguration(const RequestConfiguration& config) {
    AdNetwork::Current().SetRequestConfiguration(config);
}

const RequestConfiguration& GetRequestConfiguration() { return AdNetwork::Current().requestConfiguration(); }

void Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdNetwork::Current().Initialize(std::move(onComplete));
}

bool initialized() { return AdNetwork::Current().initialized(); }

void SetRaiseAdEventsOnMainThread(bool onMainThread) {
    AdNetwork::Current().SetRaiseAdEventsOnMainThread(onMainThread);
}

}  // namespace MobileAds

// ---------------------------------------------------------------- full-screen ads

FullScreenAd::FullScreenAd(AdFormat format, std::string unit, long long id)
    : format_(format), unit_(std::move(unit)), id_(id) {}

FullScreenAd::~FullScreenAd() = default;

// The network sets shown_ through AdNetwork::MarkShown and Destroy sets destroyed_. Neither goes
// back to false, so once this answers false it stays false and a new ad has to be loaded.
bool FullScreenAd::CanShowAd() const { return !shown_ && !destroyed_; }

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    // Set before the network call, so the network sees the ad as destroyed already and a nested
    // Destroy from there returns at once.
    destroyed_ = true;
    AdNetwork::Current().DestroyFullScreen(*this);
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    // CanShowAd is not consulted here: the request goes out whatever the ad's state, and the
    // answer for a used ad is the network's.
    AdNetwork::Current().ShowFullScreen(*this, std::move(onReward));
}

namespace {

// Bridges the typed Load calls and the untyped network interface: one lambda builds an Ad of the
// wanted type when the network supplies an id, the other casts the answer back to that type for
// the caller's callback.
template <class Ad>
void LoadAs(AdFormat format, const std::string& unit, const AdRequest& request,
            std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> callback) {
    // The maker holds its own copy of the unit id because the answer comes later, when the
    // caller's string may be gone.
    AdNetwork::Current().LoadFullScreen(
        format, unit, request, [unit](long long id) { return std::make_shared<Ad>(unit, id); },
        [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            // The static cast relies on the network handing back the object that this request's
            // maker built. A null ad, as with an error, stays null through the cast.
            if (callback) callback(std::static_pointer_cast<Ad>(std::move(ad)), std::move(error));
        });
}

}  // namespace

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadAs<InterstitialAd>(AdFormat::Interstitial, adUnitId, request, std::move(callback));
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadAs<RewardedAd>(AdFormat::Rewarded, adUnitId, request, std::move(callback));
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback callback) {
    LoadAs<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, request, std::move(callback));
}

// ---------------------------------------------------------------- banners

AdSize AdSize::AnchoredAdaptive(int width) {
    // Only the height is settled here: 60 on a screen 720 points high, 90 on a taller one. A
    // FullWidth of -1 passes through until Resolve replaces it.
    return {width, AdaptiveBannerHeight(ScreenSizeInPoints().y), true};
}

namespace {

// The size a banner view is made with: a full-width request becomes the
// screen's width now, in points.
AdSize Resolve(AdSize size) {
    if (size.width == AdSize::FullWidth || size.width <= 0)
        size.width = static_cast<int>(std::lround(ScreenSizeInPoints().x));
    // Custom(0, 0) on a screen of 1280 by 720 points ends up as 1280 by 60.
    if (size.height <= 0) size.height = AdaptiveBannerHeight(ScreenSizeInPoints().y);
    return size;
}

}  // namespace

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unit_(std::move(adUnitId)), size_(Resolve(size)), position_(position), id_(AdNetwork::NextId()) {
    // Called from the body, when the resolved size, position and id are all in place, because the
    // network receives the whole view.
    AdNetwork::Current().CreateBanner(*this);
}

// The view stores its id but no network, so the network that created it must still be the current
// one here.
BannerView::~BannerView() { AdNetwork::Current().ForgetBanner(id_); }

void BannerView::LoadAd(const AdRequest& request) { AdNetwork::Current().LoadBanner(*this, request); }
void BannerView::Show() { AdNetwork::Current().ShowBanner(id_); }
void BannerView::Hide() { AdNetwork::Current().HideBanner(id_); }
void BannerView::Destroy() { AdNetwork::Current().DestroyBanner(id_); }

bool BannerView::visible() const { return AdNetwork::Current().BannerVisible(id_); }
bool BannerView::loaded() const { return AdNetwork::Current().BannerLoaded(id_); }
bool BannerView::destroyed() const { return AdNetwork::Current().BannerDestroyed(id_); }

}  // namespace mobile_ads
