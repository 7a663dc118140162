/*
 * Drives full-screen ads and banner slots through one SDK session. Awake claims the single
 * instance, Start configures and initialises the SDK, and its completion callback starts the first
 * loads. LoadFormat does the loading for the three full-screen formats: it stores the ad, attaches
 * its handlers and retries after a failure. Those handlers load a replacement when an ad closes or
 * fails to show, so the cycle feeds itself. Results reach the game by polling: IsMoveOn for
 * interstitials and the shared flags for rewarded videos.
 */
#include "game/ads/AdsManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "game/state/SavedKeys.hpp"
#include "game/state/SharedFlags.hpp"

namespace game {

namespace ads = mobile_ads;

void AdsManager::Awake() {
    // An instance that fails the claim keeps live_ false, which turns its Start and OnDestroy into
    // no-ops, so it neither sets up the SDK a second time nor starts loads.
    if (!ClaimInstance(this)) return;
    live_ = true;
    IsPrivacyPolicyAccepted = SavedKeys::Text(SavedKeys::Id::IsPrivacyPolicyAccepted, "Yes") == "Yes";
}

void AdsManager::Start() {
    if (!live_) return;
    // The ad callbacks switch scene objects, start coroutines and write plain fields without
    // locks, so they have to arrive on the main thread.
    ads::MobileAds::SetRaiseAdEventsOnMainThread(true);
    ads::RequestConfiguration config;
    config.maxAdContentRating = GetMaxAdContentRating();
    config.sameAppKeyEnabled = IsPrivacyPolicyAccepted;
    config.tagForChildDirectedTreatment = ads::TagForChildDirectedTreatment::False;
    // Set before Initialize, because the completion callback starts loading at once and those
    // first requests must already fall under this configuration.
    ads::MobileAds::SetRequestConfiguration(config);
    // The callback may come after this object is gone, so it holds a Ref and checks it instead of
    // capturing a raw this.
    engine::Ref<AdsManager> self = this;
    ads::MobileAds::Initialize([self](const ads::InitializationStatus&) {
        if (auto* m = self.get()) m->OnInitializationComplete();
    });
}

void AdsManager::OnDestroy() {
    if (!live_) return;
    // The SDK may still answer for ads this manager held; leave nothing behind that points here.
    for (auto* ad : std::initializer_list<ads::FullScreenAd*>{interstitialAd_Admob.get(), rewardedAd_Admob.get(),
                                                               rewardedInterstitialAd_Admob.get()})
        if (ad) ad->Destroy();
    for (auto& slot : bannerAd_Admob) slot.DestroyBanner();
}

void AdsManager::OnInitializationComplete() {
    bool bannerConsent = SavedKeys::Text(SavedKeys::Id::IsPrivacyPolicyAccepted, "No") == "Yes";
    for (auto& slot : bannerAd_Admob) {
        // Consent is written into the slot before its load, so the load finds it already set.
        slot.IsPrivacyPolicyAcceptedBanner = bannerConsent;
        slot.LoadBannerAd();
    }
    LoadInterstitialAd_Admob();
    LoadRewardedAd_Admob();
    LoadRewardedInterstitialAd_Admob();
}

// Translates the configured rating into the SDK's own type. Unspecified and any value outside the
// enum both end in the default branch.
ads::MaxAdContentRating AdsManager::GetMaxAdContentRating() const {
    switch (Macr) {
        case MaximumAdContentRatting::G: return ads::MaxAdContentRating::G;
        case MaximumAdContentRatting::PG: return ads::MaxAdContentRating::PG;
        case MaximumAdContentRatting::T: return ads::MaxAdContentRating::T;
        case MaximumAdContentRatting::MA: return ads::MaxAdContentRating::MA;
        default: return ads::MaxAdContentRating::Unspecified;
    }
}

// Builds a fresh request for each full-screen load, reading consent at that moment: a change to
// IsPrivacyPolicyAccepted affects the next load, not an ad already held. Without consent the
// extras ask AdMob for non-personalised ads (npa) and restricted data processing (rdp).
ads::AdRequest AdsManager::CreateAdmobAdRequest() const {
    ads::AdRequest request;
    if (!IsPrivacyPolicyAccepted) {
        request.AddExtra("npa", "1");
        request.AddExtra("rdp", "1");
    }
    return request;
}

// LoadFormat raises the count before asking, so the first failure gives 2^1 = 2 s. The cap on the
// exponent stops the growth: a tenth failure gives 2^6 = 64 s, not 1024.
double AdsManager::RetryDelay(int failures) { return std::pow(2.0, std::min(failures, 6)); }

// ---------------------------------------------------------------- loads

// One load of a full-screen format: the old handle goes first; the answer
// cancels a pending retry, then either keeps the new ad or schedules the next
// attempt after the growing delay.
template <class Ad>
void AdsManager::LoadFormat(std::shared_ptr<Ad> AdsManager::*handle, const std::string& unitId,
                            int AdsManager::*attempts, const char* retryKey, void (AdsManager::*load)(),
                            void (AdsManager::*registerHandlers)(const std::shared_ptr<Ad>&)) {
    // From here until the answer arrives the format has no ad, so calling a load while a ready ad
    // is held throws that ad away.
    if (this->*handle) {
        (this->*handle)->Destroy();
        (this->*handle).reset();
    }
    engine::Ref<AdsManager> self = this;
    Ad::Load(unitId, CreateAdmobAdRequest(),
             [self, handle, attempts, retryKey, load, registerHandlers](std::shared_ptr<Ad> ad,
                                                                        std::optional<ads::AdError> error) {
                 // The member pointers are applied to the manager only after this check; if it has
                 // been destroyed, the answer is dropped and no retry is scheduled.
                 AdsManager* m = self.get();
                 if (!m) return;
                 // A show call can start a load while a retry is still waiting. Cancelling by key
                 // here keeps that older retry from firing later and destroying the ad just
                 // received.
                 m->CancelInvoke(retryKey);
                 if (!ad || error) {
                     ++(m->*attempts);
                     // Scheduled under the same key that CancelInvoke uses above. The two must
                     // match, or a waiting retry could not be called off.
                     m->Invoke([self, load] { if (self) (self.get()->*load)(); }, RetryDelay(m->*attempts), retryKey);
                     return;
                 }
                 // Only an unbroken run of failures lengthens the wait; after a success the next
                 // failure starts again at 2 s.
                 m->*attempts = 0;
                 // Each load brings a new ad object, so the handlers are attached every time, and
                 // before anything can show it through the handle.
                 m->*handle = ad;
                 (m->*registerHandlers)(ad);
             });
}

void AdsManager::LoadInterstitialAd_Admob() {
    LoadFormat(&AdsManager::interstitialAd_Admob, InterstitialAdId_Admob, &AdsManager::ReloadInterstitialAdAttempts,
               "LoadInterstitialAd_Admob", &AdsManager::LoadInterstitialAd_Admob,
               &AdsManager::RegisterInterstitialAdAdmobEventHandlers);
}

void AdsManager::LoadRewardedAd_Admob() {
    LoadFormat(&AdsManager::rewardedAd_Admob, RewardedAdId_Admob, &AdsManager::ReloadRewardedAdAttempts,
               "LoadRewardedAd_Admob", &AdsManager::LoadRewardedAd_Admob,
               &AdsManager::RegisterRewardedAdAdmobEventHandlers);
}

void AdsManager::LoadRewardedInterstitialAd_Admob() {
    LoadFormat(&AdsManager::rewardedInterstitialAd_Admob, RewardedInterstitialAdId_Admob,
               &AdsManager::ReloadRewardedInterstitialAdAttempts, "LoadRewardedInterstitialAd_Admob",
               &AdsManager::LoadRewardedInterstitialAd_Admob,
               &AdsManager::RegisterRewardedInterstititialAdAdmobEventHandlers);
}

// ---------------------------------------------------------------- events

namespace {

// Paid, impression, clicked and opened are registered like the others and do nothing.
void ListenQuietly(ads::FullScreenAd& ad) {
    ad.OnAdPaid = [](const ads::AdValue&) {};
    ad.OnAdImpressionRecorded = [] {};
    ad.OnAdClicked = [] {};
    ad.OnAdFullScreenContentOpened = [] {};
}

}  // namespace

void AdsManager::RegisterInterstitialAdAdmobEventHandlers(const std::shared_ptr<ads::InterstitialAd>& ad) {
    engine::Ref<AdsManager> self = this;
    ListenQuietly(*ad);
    // Closing and failing to show both release the waiting game first and reload second, so play
    // never depends on how the next load goes.
    ad->OnAdFullScreenContentClosed = [self] {
        if (!self) return;
        self->AfterAd();
        self->LoadInterstitialAd_Admob();
    };
    ad->OnAdFullScreenContentFailed = [self](const ads::AdError&) {
        if (!self) return;
        self->AfterAd();
        self->LoadInterstitialAd_Admob();
    };
}

void AdsManager::RegisterRewardedAdAdmobEventHandlers(const std::shared_ptr<ads::RewardedAd>& ad) {
    engine::Ref<AdsManager> self = this;
    ListenQuietly(*ad);
    // Decides by rewardEarned_, which ShowRewardedVideoAd clears before showing and the reward
    // callback sets. A close with the flag still false means the video was left early, and the
    // note explains why nothing was paid.
    ad->OnAdFullScreenContentClosed = [self] {
        if (!self) return;
        // The network pays the reward before it reports the close.
        if (!self->rewardEarned_) self->StartCoroutine(self->NoRewardNoteC());
        self->LoadRewardedAd_Admob();
    };
    ad->OnAdFullScreenContentFailed = [self](const ads::AdError&) {
        if (self) self->LoadRewardedAd_Admob();
    };
}

void AdsManager::RegisterRewardedInterstititialAdAdmobEventHandlers(
    const std::shared_ptr<ads::RewardedInterstitialAd>& ad) {
    engine::Ref<AdsManager> self = this;
    ListenQuietly(*ad);
    ad->OnAdFullScreenContentClosed = [self] {
        if (self) self->LoadRewardedInterstitialAd_Admob();
    };
    ad->OnAdFullScreenContentFailed = [self](const ads::AdError&) {
        if (self) self->LoadRewardedInterstitialAd_Admob();
    };
}

// ---------------------------------------------------------------- showing

void AdsManager::ShowInterstitial() { StartCoroutine(InterstitialHandler()); }

// Runs the handshake that callers follow through MoveOnAfterAd. IsMoveOn drops to false at once,
// then turns true through AfterAd: from the close or failure handler if the ad was shown, or
// directly from here if none was ready.
engine::Routine AdsManager::InterstitialHandler() {
    IsMoveOn = false;
    if (AdMayAppearPanel) AdMayAppearPanel->SetActive(true);
    // Real time: the play screen all but stops game time behind its panels.
    co_await engine::WaitForSecondsRealtime{1.0};
    // Checked after the wait, not before it, so an ad that arrives or goes away during that second
    // is judged as it is now.
    if (interstitialAd_Admob && interstitialAd_Admob->CanShowAd()) {
        interstitialAd_Admob->Show();
    } else {
        // No ad means no handler will fire, so the panel must be taken down and the game released
        // here, or it would wait forever.
        AfterAd();
        LoadInterstitialAd_Admob();
    }
}

engine::Routine AdsManager::NoRewardNoteC() {
    if (!NoRewardNote) co_return;
    NoRewardNote->SetActive(true);
    // A later note keeps it up for its own full time.
    int note = ++noRewardNotes_;
    // Real time: long enough to read, whatever the scene's time scale.
    co_await engine::WaitForSecondsRealtime{2.5};
    // Only the newest note may hide the object. If one starts at 0 s and another at 1 s, the first
    // wakes at 2.5 s, finds 1 against 2 and leaves it up; the second hides it at 3.5 s.
    if (NoRewardNote && note == noRewardNotes_) NoRewardNote->SetActive(false);
}

void AdsManager::AfterAd() {
    if (AdMayAppearPanel) AdMayAppearPanel->SetActive(false);
    IsMoveOn = true;
}

// Reports through RewardedVideoAdResult: true when the reward callback fires, or false at once
// when no ad can be shown. In the second case a new load starts for the next try.
void AdsManager::ShowRewardedVideoAd() {
    if (rewardedAd_Admob && rewardedAd_Admob->CanShowAd()) {
        engine::Ref<AdsManager> self = this;
        // Cleared before Show, so a reward from an earlier video cannot hide an early close of
        // this one.
        rewardEarned_ = false;
        rewardedAd_Admob->Show([self](const ads::Reward&) {
            if (!self) return;
            self->rewardEarned_ = true;
            self->RewardedVideoAdResult(true);
        });
    } else {
        RewardedVideoAdResult(false);
        LoadRewardedAd_Admob();
    }
}

// Publishes the outcome in shared flags. A success leaves the four IsWatchAd flags as they are; an
// unavailable ad clears them all along with raising IsAdNotAvailable.
void AdsManager::RewardedVideoAdResult(bool result) {
    if (result) {
        IsAdWtched() = true;
    } else {
        IsAdNotAvailable() = true;
        SharedFlags::IsWatchAd1() = false;
        SharedFlags::IsWatchAd2() = false;
        SharedFlags::IsWatchAd3() = false;
        SharedFlags::IsWatchAd4() = false;
    }
}

void AdsManager::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd_Admob && rewardedInterstitialAd_Admob->CanShowAd())
        rewardedInterstitialAd_Admob->Show([](const ads::Reward&) {});
    else
        LoadRewardedInterstitialAd_Admob();
}

// ---------------------------------------------------------------- banner slots

Banner_Admob* AdsManager::Slot(int index) {
    // With two slots, 0 and 1 are valid while -1 and 2 give null, which the three banner calls
    // treat as nothing to do.
    if (index < 0 || index >= static_cast<int>(bannerAd_Admob.size())) return nullptr;
    return &bannerAd_Admob[static_cast<std::size_t>(index)];
}

void AdsManager::ShowBanner_Admob(int BannerIndex) {
    if (auto* s = Slot(BannerIndex)) s->ShowBanner();
}

void AdsManager::HideBanner_Admob(int BannerIndex) {
    if (auto* s = Slot(BannerIndex)) s->HideBanner();
}

void AdsManager::DestroyBanner_Admob(int BannerIndex) {
    if (auto* s = Slot(BannerIndex)) s->DestroyBanner();
}

}  // namespace game
