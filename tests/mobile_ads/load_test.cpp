// Loading, initialisation and what the network records of each request.
#include <algorithm>
#include <vector>

#include "ads_fixture.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace ads_test {
namespace {

TEST_F(AdsTest, LoadAnswersOnceWhenItsLatencyHasPassed) {
    // Frames here are 0.1 s long, so the answer is due on the fifth: four frames make 0.4 s, which
    // is still too early.
    net.SetLatency(0.5);
    for (AdFormat f : kFullScreenFormats) {
        SCOPED_TRACE(FormatName(f));
        auto r = Load(f, "unit-a");
        EXPECT_EQ(r->calls, 0);
        Frames(4);  // 0.4 s
        EXPECT_EQ(r->calls, 0);
        Frames(1);  // 0.5 s
        ASSERT_EQ(r->calls, 1);
        ASSERT_TRUE(r->ad);
        EXPECT_FALSE(r->error);
        EXPECT_EQ(r->ad->format(), f);
        EXPECT_EQ(r->ad->adUnitId(), "unit-a");
        EXPECT_TRUE(r->ad->CanShowAd());
        // Another full second, twice the latency, in which a repeated answer would show.
        Frames(10);
        EXPECT_EQ(r->calls, 1);
    }
}

// Loads from the game's Update; notes where in the frames the answer lands.
struct LoadsInUpdate : engine::Component {
    // Has to be set before the first frame, because Update uses it unchecked.
    std::vector<std::string>* journal = nullptr;
    bool loaded = false;
    void Update() override {
        journal->push_back("update");
        // Keeps it to one load, so the second frame adds only its own "update" and the place of
        // the answer is plain to see.
        if (loaded) return;
        loaded = true;
        // Captures a copy of the journal pointer rather than the component, so the answer does not
        // depend on the component still being there.
        InterstitialAd::Load("u", {}, [j = journal](auto, auto) { j->push_back("answer"); });
        journal->push_back("load returned");
    }
};

TEST_F(AdsTest, AnswerWithoutLatencyComesAtTheStartOfTheNextFrameNotInsideLoad) {
    net.SetLatency(0.0);
    std::vector<std::string> journal;
    world.CreateObject("Game")->AddComponent<LoadsInUpdate>()->journal = &journal;
    Frames(2);
    // The first frame writes "update" and "load returned"; the answer then comes ahead of the
    // second frame's "update". An answer raised inside Load would stand before "load returned".
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "load returned", "answer", "update"}));
}

TEST_F(AdsTest, LoadRetriedFromItsOwnAnswerWaitsForTheNextFrame) {
    net.SetLatency(0.0);
    net.SetFill(false);
    int answers = 0;
    // Held in a std::function captured by reference so that the answer can start the next load by
    // calling it again.
    std::function<void()> load = [&] {
        InterstitialAd::Load("u", {}, [&](auto, auto) {
            ++answers;
            load();
        });
    };
    load();
    Frames(3);
    // One answer per frame. If a load made during an answer were served in the same pass, zero
    // latency would keep that pass going for ever.
    EXPECT_EQ(answers, 3);
}

TEST_F(AdsTest, LatencyIsRealTimeWhateverTheTimeScale) {
    // The play screen all but stops game time behind its panels; game time
    // and real time part ways at once.
    engine::Time::set_timeScale(0.0001f);
    // At this scale one real second moves game time by only 0.0001 s, so the two clocks are
    // clearly apart before the load is made.
    Seconds(1.0);
    auto r = Load(AdFormat::Rewarded);
    Frames(4);
    // Copied out so that the time scale can be put back before the results are judged. Measured in
    // game time, the answer would be nowhere near due by the fifth frame.
    int early = r->calls;
    Frames(1);
    engine::Time::set_timeScale(1.0f);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(r->calls, 1);
    EXPECT_TRUE(r->ad);
}

TEST_F(AdsTest, FillDecidesTheAnswer) {
    struct Case {
        const char* name;
        void (*setup)(LocalNetwork&);
        AdFormat format;
        // Empty means that an ad is expected; otherwise it is the code the load must fail with.
        std::optional<int> error;
    };
    // The order of calls matters in "one format filled again": the general setting comes first and
    // the one for a single format then overrides it. The forced failure runs with fill left on and
    // reports NetworkError, which keeps it distinct from NoFill.
    const Case cases[] = {
        {"filled by default", [](LocalNetwork&) {}, AdFormat::Interstitial, std::nullopt},
        {"no fill anywhere", [](LocalNetwork& n) { n.SetFill(false); }, AdFormat::Rewarded, ErrorCode::NoFill},
        {"no fill for this format", [](LocalNetwork& n) { n.SetFill(AdFormat::RewardedInterstitial, false); },
         AdFormat::RewardedInterstitial, ErrorCode::NoFill},
        {"no fill for another format", [](LocalNetwork& n) { n.SetFill(AdFormat::Rewarded, false); },
         AdFormat::Interstitial, std::nullopt},
        {"one format filled again", [](LocalNetwork& n) { n.SetFill(false); n.SetFill(AdFormat::Rewarded, true); },
         AdFormat::Rewarded, std::nullopt},
        {"forced failure beats fill", [](LocalNetwork& n) { n.FailNextLoads(AdFormat::Interstitial, 1); },
         AdFormat::Interstitial, ErrorCode::NetworkError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld t;  // a fresh world and network for the case
        c.setup(t.net);
        auto r = t.Load(c.format);
        // The latency is read from the network rather than written out, so the cases do not depend
        // on its default.
        t.Seconds(t.net.latency());
        ASSERT_EQ(r->calls, 1);
        if (c.error) {
            // An answer carries either an ad or an error, so both sides are checked in each
            // branch.
            EXPECT_FALSE(r->ad);
            ASSERT_TRUE(r->error);
            EXPECT_EQ(r->error->code, *c.error);
            EXPECT_FALSE(r->error->message.empty());
        } else {
            EXPECT_TRUE(r->ad);
            EXPECT_FALSE(r->error);
        }
    }
}

TEST_F(AdsTest, FailNextLoadsFailsExactlyThatManyOfThatFormat) {
    net.FailNextLoads(AdFormat::Rewarded, 2);
    std::vector<bool> filled;
    for (int i = 0; i < 4; ++i) {
        auto r = Load(AdFormat::Rewarded);
        // Each load is answered before the next is made, so the position in the list shows which
        // request used up a forced failure.
        Seconds(net.latency());
        filled.push_back(r->ad != nullptr);
    }
    EXPECT_EQ(filled, (std::vector<bool>{false, false, true, true}));
    // The same network now fills an interstitial, and its count is separate from the rewarded one.
    auto other = Load(AdFormat::Interstitial);
    Seconds(net.latency());
    EXPECT_TRUE(other->ad);
    // Counts requests, not ads: two of these four failed.
    EXPECT_EQ(net.LoadCount(AdFormat::Rewarded), 4);
    EXPECT_EQ(net.LoadCount(AdFormat::Interstitial), 1);
}

TEST_F(AdsTest, InitialisationCompletesAfterItsLatencyBetweenFrames) {
    int completions = 0;
    MobileAds::Initialize([&](const InitializationStatus& s) {
        EXPECT_TRUE(s.ready);
        ++completions;
    });
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(MobileAds::initialized());
    Frames(1);  // 0.1 of 0.2 s
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(MobileAds::initialized());

    // Once initialised, a later call still answers, in the next frame.
    MobileAds::Initialize([&](const InitializationStatus&) { ++completions; });
    EXPECT_EQ(completions, 1);
    // One frame is enough this time, where the first call needed two: the initialisation latency
    // is not waited out again.
    Frames(1);
    EXPECT_EQ(completions, 2);
    // Counts calls to Initialize, including the one made when the SDK was already initialised.
    EXPECT_EQ(net.initializeCount(), 2);
}

TEST_F(AdsTest, RequestsRecordTheirExtrasAndTheConfigurationInForce) {
    RequestConfiguration strict;
    strict.maxAdContentRating = MaxAdContentRating::G;
    strict.sameAppKeyEnabled = false;
    strict.tagForChildDirectedTreatment = TagForChildDirectedTreatment::True;
    // The configuration is changed between the two loads, so each record has to show the one that
    // applied when its request was made.
    MobileAds::SetRequestConfiguration(strict);
    EXPECT_FALSE(net.SameAppKeyEnabled());
    EXPECT_EQ(MobileAds::GetRequestConfiguration().maxAdContentRating, MaxAdContentRating::G);

    // The result is dropped and no frame is run, because the request is recorded by the load call
    // itself and not by its answer.
    Load(AdFormat::Interstitial, "inter-unit", AdRequest().AddExtra("npa", "1").AddExtra("rdp", "1"));

    // Only the rating is set. The other fields return to their defaults, which is why
    // sameAppKeyEnabled is expected to be true again below.
    RequestConfiguration relaxed;
    relaxed.maxAdContentRating = MaxAdContentRating::MA;
    MobileAds::SetRequestConfiguration(relaxed);
    BannerView banner("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    banner.LoadAd(AdRequest());

    auto inter = net.LastRequest(AdFormat::Interstitial);
    ASSERT_TRUE(inter);
    EXPECT_EQ(inter->adUnitId, "inter-unit");
    EXPECT_EQ(inter->extras, (std::map<std::string, std::string>{{"npa", "1"}, {"rdp", "1"}}));
    // Still G although MA is in force by now: the record keeps the configuration as it was and
    // does not look up the current one.
    EXPECT_EQ(inter->configuration.maxAdContentRating, MaxAdContentRating::G);
    EXPECT_FALSE(inter->configuration.sameAppKeyEnabled);
    EXPECT_EQ(inter->configuration.tagForChildDirectedTreatment, TagForChildDirectedTreatment::True);

    auto ban = net.LastRequest(AdFormat::Banner);
    ASSERT_TRUE(ban);
    EXPECT_EQ(ban->adUnitId, "banner-unit");
    EXPECT_TRUE(ban->extras.empty());
    EXPECT_EQ(ban->configuration.maxAdContentRating, MaxAdContentRating::MA);
    EXPECT_TRUE(ban->configuration.sameAppKeyEnabled);
    EXPECT_TRUE(net.SameAppKeyEnabled());

    // A format that was never requested gives an empty result, not a blank record.
    EXPECT_FALSE(net.LastRequest(AdFormat::Rewarded));
    EXPECT_EQ(net.Requests().size(), 2u);
}

TEST_F(AdsTest, ModesFromTheCommandLine) {
    // Makes all the loads first and then waits once, so the returned list follows the order of the
    // requests, with true for each load that brought no ad.
    auto failures = [&](int loads) {
        std::vector<std::shared_ptr<LoadResult>> results;
        for (int i = 0; i < loads; ++i) results.push_back(Load(AdFormat::Interstitial));
        Seconds(net.latency());
        std::vector<bool> failed;
        for (auto& r : results) failed.push_back(r->ad == nullptr);
        return failed;
    };

    EXPECT_TRUE(net.ApplyMode("nofill"));
    EXPECT_EQ(failures(3), std::vector<bool>(3, true));
    // The refused mode follows "nofill", so falling back to a default of filling would be noticed.
    EXPECT_FALSE(net.ApplyMode("sometimes"));
    EXPECT_EQ(failures(3), std::vector<bool>(3, true)) << "an unknown mode changes nothing";
    EXPECT_TRUE(net.ApplyMode("fill"));
    EXPECT_EQ(failures(3), std::vector<bool>(3, false));

    // Flaky: about half, and the same half again from the same seed.
    EXPECT_TRUE(net.ApplyMode("flaky"));
    // Seeded right before the batch, so that both runs start from the same random state.
    engine::Random::InitState(7);
    auto first = failures(200);
    int failed = static_cast<int>(std::count(first.begin(), first.end(), true));
    // With an even chance, 200 loads give about 100 failures with a standard deviation near 7, so
    // limits of 60 and 140 leave more than five deviations on either side.
    EXPECT_GT(failed, 60);
    EXPECT_LT(failed, 140);
    engine::Random::InitState(7);
    // Compares load by load, so an equal number of failures in other places would not pass.
    EXPECT_EQ(failures(200), first);
}

TEST(AdFormatNames, ScriptsNameFormatsAsTheLogWritesThem) {
    for (AdFormat f :
         {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::Banner})
        EXPECT_EQ(ParseFormat(FormatName(f)), f) << FormatName(f);
    // Parsing is case-sensitive, and an unknown name gives an empty result instead of some default
    // format.
    EXPECT_FALSE(ParseFormat("Interstitial"));
    EXPECT_FALSE(ParseFormat(""));
}

}  // namespace
}  // namespace ads_test
