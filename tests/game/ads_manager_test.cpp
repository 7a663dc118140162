/*
 * Runs the ads manager against a simulated ad network whose fill, latency and failures each test
 * sets through `net`. A test creates the manager, moves time on with `Seconds`, and then compares
 * the manager's public fields and the static flags the game reads with what the network recorded.
 * The waits matter: SDK start-up, loads, retries and callbacks all need time to pass before their
 * effects can be checked.
 */
#include "game_fixture.hpp"

using mobile_ads::AdFormat;
using mobile_ads::BannerState;

namespace {

using AdsManagerTest = GameTest;

// The waits between tries double. The first load fails at once, the retry about 2 s later fails
// too, and the one about 4 s after that succeeds, within the 6.9 s that pass here. The
// interstitial counter stays at 0 because each format counts its own failures.
TEST_F(AdsManagerTest, ASuccessResetsTheRetryDelayAndLeavesOtherFormatsAlone) {
    net.SetLatency(0);
    net.FailNextLoads(AdFormat::Rewarded, 2);
    auto* m = Manager();
    Seconds(0.5);
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 1);
    Seconds(2.2);
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 2);
    Seconds(4.2);
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 0);
    EXPECT_NE(m->rewardedAd_Admob, nullptr);
    EXPECT_EQ(m->ReloadInterstitialAdAttempts, 0);
    // Shown and closed, the next load fails: the wait starts again at 2 s.
    net.FailNextLoads(AdFormat::Rewarded, 1);
    m->ShowRewardedVideoAd();
    Seconds(0.1);
    ASSERT_TRUE(net.CloseShownAd());
    Seconds(0.2);
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 1);
    // Closing the ad has already started the failing load, so the count is taken after it. No new
    // load may come within 1.8 s, and one must within the next 0.3 s; a wait carried on from
    // before, at 4 s or more, would miss that window.
    int loads = net.LoadCount(AdFormat::Rewarded);
    Seconds(1.8);
    EXPECT_EQ(net.LoadCount(AdFormat::Rewarded), loads);
    Seconds(0.3);
    EXPECT_EQ(net.LoadCount(AdFormat::Rewarded), loads + 1);
}

TEST_F(AdsManagerTest, RewardedAskedForWithNoneReadyReportsItAndLowersTheRequests) {
    net.SetFill(false);
    auto* m = Manager();
    Seconds(1);
    game::mainUi::IsWatchAd2() = true;
    game::mainUi::IsWatchAd4() = true;
    int loads = net.LoadCount(AdFormat::Rewarded);
    // No time passes between this call and the checks, so the flags and the new load must all come
    // from the call itself.
    m->ShowRewardedVideoAd();
    EXPECT_TRUE(game::AdsManager::IsAdNotAvailable());
    EXPECT_FALSE(game::AdsManager::IsAdWtched());
    EXPECT_FALSE(game::mainUi::IsWatchAd2() || game::mainUi::IsWatchAd4());
    EXPECT_EQ(net.LoadCount(AdFormat::Rewarded), loads + 1) << "a new load starts at once";
}

TEST_F(AdsManagerTest, AWatchedRewardedAdGrantsOnceAndAnEarlyCloseNothing) {
    auto* m = Manager();
    Seconds(1);
    m->ShowRewardedVideoAd();
    Seconds(0.1);
    ASSERT_TRUE(net.CloseShownAd());
    // Gives the replacement ad time to load, so that the second show has one to present.
    Seconds(1);
    EXPECT_FALSE(game::AdsManager::IsAdWtched());
    m->ShowRewardedVideoAd();
    Seconds(0.1);
    ASSERT_TRUE(net.WatchShownAd());
    Seconds(0.1);
    EXPECT_TRUE(game::AdsManager::IsAdWtched());
    EXPECT_FALSE(game::AdsManager::IsAdNotAvailable());
}

TEST_F(AdsManagerTest, InterstitialRequestWithNothingReadyEndsAfterOneRealSecondEvenWhenPaused) {
    net.SetFill(false);
    auto* m = Manager();
    Seconds(1);
    // At this scale the 1.1 s waited below are only 0.00011 s of game time, so a wait counted in
    // scaled time would still be running at the last check.
    engine::Time::set_timeScale(0.0001f);
    m->ShowInterstitial();
    EXPECT_FALSE(m->MoveOnAfterAd());
    Seconds(0.9);
    EXPECT_FALSE(m->MoveOnAfterAd());
    Seconds(0.2);
    EXPECT_TRUE(m->MoveOnAfterAd());
    engine::Time::set_timeScale(1.0f);
}

TEST_F(AdsManagerTest, BannerSlotOperationsCheckTheirIndexAndNeverMakeViewsWhenHiding) {
    auto* m = Manager(3);
    // With three slots the valid indices are 0 to 2, so 3 is the first one past the end. Slot 1,
    // hidden further down, is valid but has no view yet, and hiding must not create one.
    m->ShowBanner_Admob(3);
    m->ShowBanner_Admob(-1);
    m->HideBanner_Admob(7);
    m->DestroyBanner_Admob(3);
    m->HideBanner_Admob(1);
    EXPECT_EQ(net.BannerCount(), 0);
    for (auto& slot : m->bannerAd_Admob) EXPECT_EQ(slot.BannerAdView, nullptr);
}

TEST_F(AdsManagerTest, ASlotShownBeforeTheSdkIsReadyIsHiddenAgainByIt) {
    auto* m = Manager();
    Seconds(0.05);  // the manager has asked the SDK to start; it is not ready yet
    m->ShowBanner_Admob(0);
    Seconds(0.1);
    ASSERT_FALSE(mobile_ads::MobileAds::initialized());
    // Start-up completes in this wait and leaves every slot's view hidden, even one already asked
    // for, so the game has to show slot 0 again.
    Seconds(1.5);
    ASSERT_TRUE(mobile_ads::MobileAds::initialized());
    EXPECT_EQ(net.BannerState(0), BannerState::Hidden);
    m->ShowBanner_Admob(0);
    Seconds(0.1);
    EXPECT_EQ(net.BannerState(0), BannerState::Shown);
    EXPECT_EQ(net.BannerCount(), 4) << "one view per slot, made once";
}

TEST_F(AdsManagerTest, ASecondManagerInAReloadedSceneGivesWayAndTheFirstKeepsItsAds) {
    world.AddScene("boot", [this] { Manager(); });
    world.LoadSceneNow(0);
    game::AdsManager* first = game::AdsManager::Live();
    Seconds(1.5);
    // Keeping the ad itself, not just checking for one, tells a surviving ad from a newly loaded
    // replacement.
    auto held = first->interstitialAd_Admob;
    ASSERT_NE(held, nullptr);
    world.LoadScene(0);
    Seconds(0.5);
    EXPECT_EQ(game::AdsManager::Live(), first);
    EXPECT_EQ(first->interstitialAd_Admob, held);
    EXPECT_EQ(world.FindObjectsOfType<game::AdsManager>().size(), 1u);
    EXPECT_EQ(net.initializeCount(), 1);
}

TEST_F(AdsManagerTest, RefusedConsentMakesEveryRequestNonPersonalised) {
    engine::Prefs::SetString("IsPrivacyPolicyAccepted", "No");
    Manager();
    Seconds(1.5);
    EXPECT_FALSE(net.SameAppKeyEnabled());
    // Each format is checked separately, since a request built without the consent extras would go
    // unnoticed in the others.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::Banner}) {
        auto req = net.LastRequest(f);
        ASSERT_TRUE(req) << mobile_ads::FormatName(f);
        EXPECT_EQ(req->extras.at("npa"), "1");
        EXPECT_EQ(req->extras.at("rdp"), "1");
    }
}

TEST_F(AdsManagerTest, ConsentGivenKeepsBannersPersonalisedToo) {
    engine::Prefs::SetString("IsPrivacyPolicyAccepted", "Yes");
    Manager();
    Seconds(1.5);
    EXPECT_TRUE(net.SameAppKeyEnabled());
    EXPECT_TRUE(net.LastRequest(AdFormat::Banner)->extras.empty());
}

}  // namespace
