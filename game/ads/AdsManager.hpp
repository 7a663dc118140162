#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/singleton.hpp"
#include "game/ads/Banner_Admob.hpp"
#include "game/state/SharedFlags.hpp"
#include "packages/mobile_ads/mobile_ads.hpp"

namespace game {

enum class MaximumAdContentRatting { G = 0, PG = 1, T = 2, MA = 3, Unspecified = 4 };

// The one long-lived object through which the game shows advertisements: it
// configures and initialises the SDK, keeps one ad of each full-screen format
// loaded (retrying failures with growing delays), answers the interstitial
// handshake and owns the banner slots.
class AdsManager : public engine::Component, public engine::Singleton<AdsManager> {
public:
    static constexpr const char* kObjectName = "AdsManager";

    MaximumAdContentRatting Macr = MaximumAdContentRatting::MA;
    std::vector<Banner_Admob> bannerAd_Admob;
    std::string InterstitialAdId_Admob;
    std::string RewardedAdId_Admob;
    std::string RewardedInterstitialAdId_Admob;
    std::shared_ptr<mobile_ads::InterstitialAd> interstitialAd_Admob;
    std::shared_ptr<mobile_ads::RewardedAd> rewardedAd_Admob;
    std::shared_ptr<mobile_ads::RewardedInterstitialAd> rewardedInterstitialAd_Admob;
    engine::Ref<engine::GameObject> AdMayAppearPanel;
    // The note that a rewarded video closed before its end earned nothing,
    // shown for a moment over whatever scene is open.
    engine::Ref<engine::GameObject> NoRewardNote;
    // Read from Prefs in Awake and used for full-screen requests; each banner slot keeps a flag of
    // its own.
    bool IsPrivacyPolicyAccepted = true;
    // Failures in a row for this format, which set the retry delay; a successful load puts it back
    // to 0.
    int ReloadInterstitialAdAttempts = 0;
    // Also false before the first interstitial, so it means something only after ShowInterstitial.
    bool IsMoveOn = false;
    int ReloadRewardedAdAttempts = 0;
    int ReloadRewardedInterstitialAdAttempts = 0;

    static bool& IsAdWtched() { return SharedFlags::IsAdWtched(); }
    static bool& IsAdNotAvailable() { return SharedFlags::IsAdNotAvailable(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowInterstitial();
    bool MoveOnAfterAd() const { return IsMoveOn; }
    void AfterAd();
    void ShowRewardedVideoAd();
    void RewardedVideoAdResult(bool result);
    void ShowRewardedInterstitialAd();
    bool IsRewardedInterstitialAdNull() const { return !rewardedInterstitialAd_Admob; }

    void LoadInterstitialAd_Admob();
    void LoadRewardedAd_Admob();
    void LoadRewardedInterstitialAd_Admob();

    void ShowBanner_Admob(int BannerIndex);
    void HideBanner_Admob(int BannerIndex);
    void DestroyBanner_Admob(int BannerIndex);

    mobile_ads::MaxAdContentRating GetMaxAdContentRating() const;
    mobile_ads::AdRequest CreateAdmobAdRequest() const;

    void RegisterInterstitialAdAdmobEventHandlers(const std::shared_ptr<mobile_ads::InterstitialAd>& ad);
    void RegisterRewardedAdAdmobEventHandlers(const std::shared_ptr<mobile_ads::RewardedAd>& ad);
    void RegisterRewardedInterstititialAdAdmobEventHandlers(
        const std::shared_ptr<mobile_ads::RewardedInterstitialAd>& ad);

    engine::Routine InterstitialHandler();
    engine::Routine NoRewardNoteC();

private:
    void OnInitializationComplete();
    // Whether the rewarded video on screen has paid its reward yet.
    bool rewardEarned_ = false;
    int noRewardNotes_ = 0;  // notes shown so far
    Banner_Admob* Slot(int index);
    // 2, 4, 8, 16, 32, then 64 s for every later failure in a row.
    static double RetryDelay(int failures);
    template <class Ad>
    void LoadFormat(std::shared_ptr<Ad> AdsManager::*handle, const std::string& unitId, int AdsManager::*attempts,
                    const char* retryKey, void (AdsManager::*load)(),
                    void (AdsManager::*registerHandlers)(const std::shared_ptr<Ad>&));
    bool live_ = false;
};

}  // namespace game
