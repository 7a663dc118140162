// Showing full-screen ads: the events, the rewards, destroyed ads.
#include <stdexcept>

#include "ads_fixture.hpp"

namespace ads_test {
namespace {

using Words = std::vector<std::string>;

// Checks each format in three stages: straight after Show, after the next frame, and around the
// close. What the network reports changes at once, while the ad's events wait for a frame, so a
// change in timing fails apart from a change in which events are raised.
TEST_F(AdsTest, ShownAdOpensAtTheNextFrameAndClosesWhenThePlayerClosesIt) {
    for (AdFormat f : kFullScreenFormats) {
        SCOPED_TRACE(FormatName(f));
        auto ad = Loaded(f);
        ASSERT_TRUE(ad);
        Journal j;
        j.Attach(*ad);

        Show(*ad, j.RewardCallback());
        EXPECT_FALSE(ad->CanShowAd());
        EXPECT_EQ(net.ShowingFormat(), f);
        EXPECT_EQ(net.ShowingAd(), ad.get());
        // The count is kept per format, so it is 1 in each round although the rounds share one
        // network.
        EXPECT_EQ(net.ShowCount(f), 1);
        EXPECT_TRUE(j.events.empty()) << "nothing is raised inside Show";

        Frames(1);
        EXPECT_EQ(j.events, (Words{"opened", "impression", "paid"}));

        EXPECT_TRUE(net.CloseShownAd());
        EXPECT_FALSE(net.ShowingFormat());
        // Still the three events from the opening: the close has already cleared ShowingFormat,
        // but "closed" is not delivered until the next frame.
        EXPECT_EQ(j.events.size(), 3u);
        Frames(1);
        EXPECT_EQ(j.events.back(), "closed");
        // This holds for the rewarded formats too, since the ad was closed one frame after it
        // opened, far short of its five-second count-down.
        EXPECT_EQ(j.rewards, 0);
        EXPECT_FALSE(net.CloseShownAd()) << "nothing left to close";
    }
}

TEST_F(AdsTest, ShowsThatCannotHappenRaiseFailedInstead) {
    // Each case readies an interstitial and a rewarded ad, and says which one
    // is then shown in vain.
    using Arrange = FullScreenAd* (*)(AdsWorld&, FullScreenAd& inter, FullScreenAd& rewarded);
    struct Case {
        const char* name;
        // Brings the world into the state that makes the show fail and returns the ad to show. The
        // lambdas capture nothing, as a plain function pointer requires, so they reach the world
        // only through their arguments.
        Arrange arrange;
        int code;
    };
    const Case cases[] = {
        {"already shown",
         [](AdsWorld& t, FullScreenAd& inter, FullScreenAd&) {
             // The first show is played out in full, close included, before a journal is attached.
             // Its events therefore stay out of the expected list, and the free screen leaves the
             // ad's earlier use as the reason for the failure.
             AdsWorld::Show(inter);
             t.Frames(1);
             t.net.CloseShownAd();
             t.Frames(1);
             return &inter;
         },
         ErrorCode::AdAlreadyUsed},
        {"another ad is up",
         [](AdsWorld& t, FullScreenAd& inter, FullScreenAd& rewarded) {
             // The interstitial is left open on purpose: the rewarded ad must fail without pushing
             // it off the screen.
             AdsWorld::Show(inter);
             t.Frames(1);
             return &rewarded;
         },
         ErrorCode::AnotherAdShowing},
        {"the network fails the show",
         [](AdsWorld& t, FullScreenAd&, FullScreenAd& rewarded) {
             t.net.FailNextShow(AdFormat::Rewarded);
             return &rewarded;
         },
         ErrorCode::Internal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld t;  // a fresh world and network for the case
        auto inter = t.Loaded(AdFormat::Interstitial);
        auto rewarded = t.Loaded(AdFormat::Rewarded);
        FullScreenAd* subject = c.arrange(t, *inter, *rewarded);
        // Both baselines are taken after arrange, because the cases differ: the used interstitial
        // already has a count of 1, and in the second case an interstitial is on screen. The
        // failed show must leave both values as they are.
        int showsBefore = t.net.ShowCount(subject->format());
        auto onScreen = t.net.ShowingFormat();
        Journal j;
        j.Attach(*subject);

        t.Show(*subject, j.RewardCallback());
        EXPECT_EQ(t.net.ShowingFormat(), onScreen);
        EXPECT_EQ(t.net.ShowCount(subject->format()), showsBefore);
        t.Frames(1);
        // The whole list is compared, so an "opened" or "closed" beside the failure would also
        // fail the test.
        EXPECT_EQ(j.events, (Words{"failed:" + std::to_string(c.code)}));
    }
}

TEST_F(AdsTest, FailNextShowFailsOnlyTheNextShowOfThatFormat) {
    // Armed before the interstitial is shown, so the failure has to outlast a show of another
    // format and still hit the first rewarded one.
    net.FailNextShow(AdFormat::Rewarded);
    auto inter = Loaded(AdFormat::Interstitial);
    Show(*inter);
    EXPECT_EQ(net.ShowingFormat(), AdFormat::Interstitial);
    // Frees the screen; otherwise the rewarded ad would fail because another ad is showing, and
    // the armed failure would not be what is tested.
    net.CloseShownAd();

    Journal j;
    auto failing = Loaded(AdFormat::Rewarded);
    j.Attach(*failing);
    Show(*failing, j.RewardCallback());
    auto next = Loaded(AdFormat::Rewarded);
    // Both rewarded ads write to the same journal, so the expected list also fixes the order: the
    // failure first, then the events of the ad that did open.
    j.Attach(*next);
    Show(*next, j.RewardCallback());
    Frames(1);
    EXPECT_EQ(j.events, (Words{"failed:0", "opened", "impression", "paid"}));
    // Two rewarded shows were asked for and one failed, so a failed show is not counted.
    EXPECT_EQ(net.ShowCount(AdFormat::Rewarded), 1);
}

TEST_F(AdsTest, RewardedAdsPayOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        // Starts with the ad just shown and no frame run since, and must end with the close
        // delivered, because "closed" is checked straight afterwards.
        void (*play)(AdsWorld&);
        int rewards;
    };
    const Case cases[] = {
        {"closed early",
         [](AdsWorld& t) {
             t.Seconds(2.0);
             // Two of the five seconds have passed. The time is a running floating-point value,
             // hence the tolerance.
             EXPECT_NEAR(*t.net.RewardSecondsLeft(), 3.0, 1e-6);
             t.net.CloseShownAd();
             // Runs well past the three seconds that were left, so a count-down still going after
             // the close would pay and be caught.
             t.Seconds(10.0);
         },
         0},
        {"count-down runs out, then closed",
         [](AdsWorld& t) {
             t.Seconds(5.0);
             EXPECT_TRUE(t.net.rewardGranted());
             EXPECT_EQ(t.net.ShowingFormat().has_value(), true) << "the ad stays up until closed";
             t.Seconds(3.0);
             t.net.CloseShownAd();
             t.Frames(1);
         },
         1},
        {"watched by the script",
         [](AdsWorld& t) {
             // WatchShownAd both pays and closes: there is no CloseShownAd here, yet "closed" must
             // be the last event.
             t.net.WatchShownAd();
             t.Frames(1);
         },
         1},
        {"watched after the count-down paid already",
         [](AdsWorld& t) {
             // Six seconds is past the five-second count-down, so the reward has been paid and
             // WatchShownAd may only close the ad. A second payment would make the count 2.
             t.Seconds(6.0);
             t.net.WatchShownAd();
             t.Frames(1);
         },
         1},
    };
    for (AdFormat f : {AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FormatName(f)) + ": " + c.name);
            AdsWorld t;  // a fresh world and network for the case
            auto ad = t.Loaded(f);
            Journal j;
            j.Attach(*ad);
            t.Show(*ad, j.RewardCallback());
            c.play(t);
            EXPECT_EQ(j.rewards, c.rewards);
            ASSERT_FALSE(j.events.empty());
            EXPECT_EQ(j.events.back(), "closed");
            if (c.rewards) {
                // Guards the index below: with a single event, size() - 2 would wrap round to a
                // huge unsigned value.
                ASSERT_GE(j.events.size(), 2u);
                EXPECT_EQ(j.events[j.events.size() - 2], "reward") << "the reward comes before the close";
            }
        }
    }
}

TEST_F(AdsTest, DestroyedAdRaisesNothingMore) {
    struct Case {
        const char* name;
        // Must leave the ad destroyed and the journal empty; anything recorded later then counts
        // as an event raised after Destroy.
        void (*act)(AdsWorld&, FullScreenAd&, Journal&);
    };
    const Case cases[] = {
        {"destroyed before it was shown",
         [](AdsWorld& t, FullScreenAd& ad, Journal& j) {
             ad.Destroy();
             EXPECT_FALSE(ad.CanShowAd());
             // Showing a destroyed ad is silent: it adds nothing to the show count and, unlike the
             // failed shows above, raises no "failed" event.
             AdsWorld::Show(ad, j.RewardCallback());
             EXPECT_EQ(t.net.ShowCount(ad.format()), 0);
         }},
        {"destroyed before its opening was raised",
         [](AdsWorld&, FullScreenAd& ad, Journal& j) {
             AdsWorld::Show(ad, j.RewardCallback());
             // No frame has run since Show, so the opening events are still waiting and Destroy
             // has to drop them.
             ad.Destroy();
         }},
        {"destroyed on screen, mid count-down",
         [](AdsWorld& t, FullScreenAd& ad, Journal& j) {
             AdsWorld::Show(ad, j.RewardCallback());
             t.Frames(1);
             // Removes the opening events, which were rightly delivered before Destroy.
             j.events.clear();
             ad.Destroy();
         }},
        {"destroyed after the close, before it was raised",
         [](AdsWorld& t, FullScreenAd& ad, Journal& j) {
             AdsWorld::Show(ad, j.RewardCallback());
             t.Frames(1);
             j.events.clear();
             t.net.CloseShownAd();
             // The close is waiting for the next frame at this point, and Destroy has to withdraw
             // it.
             ad.Destroy();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld t;  // a fresh world and network for the case
        auto ad = t.Loaded(AdFormat::Rewarded);
        Journal j;
        j.Attach(*ad);
        c.act(t, *ad, j);
        EXPECT_FALSE(t.net.ShowingFormat());
        EXPECT_FALSE(t.net.CloseShownAd());
        // Twice the length of the count-down, so a late reward would show up as well as a late
        // event.
        t.Seconds(10.0);
        EXPECT_EQ(j.events, Words{});
        EXPECT_EQ(j.rewards, 0);
    }
}

TEST_F(AdsTest, ShownAdLivesUntilItsEventsAreDeliveredWhateverTheGameDoesWithIt) {
    // The game lets go of the ad while it is up, then frees it from inside its
    // own closed handler, as the ads manager does when it reloads.
    auto ad = Loaded(AdFormat::Interstitial);
    int closed = 0;
    // Observes the ad's lifetime without prolonging it.
    std::weak_ptr<FullScreenAd> watch = ad;
    ad->OnAdFullScreenContentClosed = [&] { ++closed; };
    Show(*ad);
    ad.reset();
    Frames(1);
    ASSERT_FALSE(watch.expired()) << "the network holds the ad on screen";

    std::shared_ptr<FullScreenAd> slot = watch.lock();
    // Replaces the first handler, so the final count of 1 comes from this one. The handler is
    // stored in the ad it releases, so the ad has to stay alive until the call returns.
    slot->OnAdFullScreenContentClosed = [&] {
        ++closed;
        slot->Destroy();
        slot.reset();
    };
    net.CloseShownAd();
    Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(AdsTest, FaultInAGameCallbackIsLoggedAndTheRestStillArrive) {
    // One fault is a standard exception and the other a bare int, so catching only std::exception
    // would not be enough. The list type is spelled out because the two lambdas have different
    // types.
    for (const std::function<void()>& fault : std::initializer_list<std::function<void()>>{
             [] { throw std::runtime_error("boom"); }, [] { throw 42; }}) {
        auto ad = Loaded(AdFormat::Interstitial);
        Journal j;
        j.Attach(*ad);
        // Set after Attach, so it takes the place of the journal's own handler. That is why
        // "opened" is missing from the expected events, while the two that follow must still
        // arrive.
        ad->OnAdFullScreenContentOpened = fault;
        Show(*ad);
        Frames(1);
        EXPECT_EQ(j.events, (Words{"impression", "paid"}));
        // Takes the ad off the screen so that the next round can show its own.
        ad->Destroy();
        Frames(1);
    }
}

}  // namespace
}  // namespace ads_test
