// Two worlds in one process: each has its own ad network, its own test
// network's behaviour and records, and its own main-thread queue; a world
// made later starts from a fresh network, with no reset in between.
#include <thread>

#include "ads_fixture.hpp"

namespace ads_test {
namespace {

// A network a phone build would install: counts what reaches it.
struct CountingNetwork final : AdNetwork {
    int initializes = 0;
    RequestConfiguration config;
    void SetRequestConfiguration(const RequestConfiguration& c) override { config = c; }
    const RequestConfiguration& requestConfiguration() const override { return config; }
    void Initialize(std::function<void(const InitializationStatus&)>) override { ++initializes; }
    bool initialized() const override { return initializes > 0; }
    void SetRaiseAdEventsOnMainThread(bool) override {}
    void LoadFullScreen(AdFormat, const std::string&, const AdRequest&, MakeAd, LoadDone) override {}
    void ShowFullScreen(FullScreenAd&, std::function<void(const Reward&)>) override {}
    void DestroyFullScreen(FullScreenAd&) override {}
    void CreateBanner(BannerView&) override {}
    void LoadBanner(BannerView&, const AdRequest&) override {}
    void ShowBanner(long long) override {}
    void HideBanner(long long) override {}
    void DestroyBanner(long long) override {}
    void ForgetBanner(long long) override {}
    bool BannerVisible(long long) const override { return false; }
    bool BannerLoaded(long long) const override { return false; }
    bool BannerDestroyed(long long) const override { return true; }
    void Pump(double) override {}
};

// What one world's game and tests see of its ads.
std::string Seen(AdsWorld& w) {
    LocalNetwork& net = w.net;
    std::string s = "fill " + std::to_string(net.fill(AdFormat::Interstitial)) + ", latency " +
                    std::to_string(net.latency()) + ", loads " + std::to_string(net.LoadCount(AdFormat::Rewarded)) +
                    ", showing " + (net.ShowingFormat() ? FormatName(*net.ShowingFormat()) : "none") + ", card " +
                    (w.world.Find("TestAdCard") ? "up" : "none") + ", network " +
                    (&AdNetwork::Of(w.world) == &net ? "test" : "installed");
    return s;
}

TEST(AdsTwoWorlds, EachWorldHasItsOwnNetwork) {
    struct Case {
        const char* what;
        void (*change)(AdsWorld&);
    };
    static CountingNetwork phone;
    const Case cases[] = {
        {"no fill", [](AdsWorld& w) { w.net.ApplyMode("nofill"); }},
        {"latency", [](AdsWorld& w) { w.net.SetLatency(2.0); }},
        {"a load made", [](AdsWorld& w) { w.Load(AdFormat::Rewarded); }},
        {"an ad shown",
         [](AdsWorld& w) {
             auto ad = w.Loaded(AdFormat::Interstitial);
             AdsWorld::Show(*ad);
             w.Frames(1);
         }},
        {"a network installed", [](AdsWorld& w) { AdNetwork::Install(w.world, &phone); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string fresh;
        {
            // Changed by a test between frames, so while it is the current world.
            AdsWorld a;
            fresh = Seen(a);
            c.change(a);
            EXPECT_NE(Seen(a), fresh);
            AdsWorld b;
            b.Frames(2);
            a.Frames(1);
            EXPECT_EQ(Seen(b), fresh) << "the world beside it";
            EXPECT_NE(Seen(a), fresh);
        }
        AdsWorld later;
        EXPECT_EQ(Seen(later), fresh) << "a world made afterwards";
    }
}

// The SDK calls of game code go to the network of the world whose frame runs.
TEST(AdsTwoWorlds, GameCodeReachesTheNetworkOfItsOwnWorld) {
    AdsWorld a;
    AdsWorld b;
    CountingNetwork phone;
    AdNetwork::Install(b.world, &phone);
    struct CallsInitialize : engine::Component {
        void Start() override { MobileAds::Initialize(nullptr); }
    };
    a.world.CreateObject("Ads")->AddComponent<CallsInitialize>();
    b.world.CreateObject("Ads")->AddComponent<CallsInitialize>();
    a.Frames(1);
    b.Frames(1);
    EXPECT_EQ(a.net.initializeCount(), 1);
    EXPECT_EQ(phone.initializes, 1);
    EXPECT_EQ(b.net.initializeCount(), 0);
}

// Work posted to a world's queue from another thread runs only between that
// world's frames.
TEST(AdsTwoWorlds, EachWorldDrainsOnlyItsOwnMainThreadQueue) {
    AdsWorld a;
    AdsWorld b;
    int ranA = 0, ranB = 0;
    MainThreadQueue& queueA = MainThreadQueue::Of(a.world);
    MainThreadQueue& queueB = MainThreadQueue::Of(b.world);
    std::thread sdk([&] {
        queueA.Post([&] { ++ranA; });
        queueA.Post([&] { ++ranA; });
        queueB.Post([&] { ++ranB; });
    });
    sdk.join();
    EXPECT_EQ(queueA.Pending(), 2u);
    b.Frames(1);
    EXPECT_EQ(ranA, 0);
    EXPECT_EQ(ranB, 1);
    a.Frames(1);
    EXPECT_EQ(ranA, 2);
    EXPECT_EQ(queueA.Pending(), 0u);
    AdsWorld later;
    EXPECT_EQ(MainThreadQueue::Of(later.world).Pending(), 0u);
}

}  // namespace
}  // namespace ads_test
