/*
 * Each test first decides what the local server will answer, then brings up the manager and runs
 * frames until its feed request has settled, so the answer must be in place before the manager is
 * asked for. The feed tests follow one download through to the readiness flags, the three lists
 * and the prepared interstitial. The interstitial tests let that download fail, put a parsed
 * document into the manager by hand and call the pick themselves, which leaves them in control of
 * when a picture is requested.
 */
#include <map>
#include <string>

#include "cp_fixture.hpp"
#include "engine/core/random.hpp"

using bt_test::HttpResponse;
using game::CPManager;

namespace cptest {
namespace {

using FeedTest = CpTest;

// Expected flags in the order icon, rect, interstitial, so {true, true, false} reads as both
// banners ready and no interstitial.
struct Readiness {
    bool icon, rect, interstitial;
};

// Uses EXPECT rather than ASSERT, so one wrong flag does not hide the others. Each flag is checked
// together with its list handle: a flag raised without a list, or a list left set under a lowered
// flag, fails too.
void ExpectReady(const CPManager* m, Readiness want) {
    EXPECT_EQ(m->BannerIconAdNodeStatus(), want.icon);
    EXPECT_EQ(m->BannerRectAdNodeStatus(), want.rect);
    EXPECT_EQ(m->IsInterstitialAdsNodeReady, want.interstitial);
    // A list is set exactly when it is ready.
    EXPECT_EQ(static_cast<bool>(m->GetBannerIconAdsList()), want.icon);
    EXPECT_EQ(static_cast<bool>(m->GetBannerRectAdsList()), want.rect);
    EXPECT_EQ(static_cast<bool>(m->InterstitialAdsList), want.interstitial);
}

TEST_F(FeedTest, AWholeFeedReadiesEveryListAndPreparesAnInterstitial) {
    // Unequal sides, so that a swapped width and height would show in the checks below.
    ServePng("/img/i.png", 32, 16);
    // This feed is served with a valid entry on purpose: a manager that did ask for it would get a
    // usable answer, and only the request count at the end would tell.
    server->Serve("/cp/xmls/cpadstesting.xml", HttpResponse::Text("<cpads><bannericonads>" + Ad("t", "t", "t") +
                                                                  "</bannericonads></cpads>"));
    // Each list ends up with one entry although two of them arrive with more: the icon list also
    // holds a comment and a junk element, and the rect list starts with an ad for the game itself.
    // Entry 0 of the rect list is therefore com.x.b after filtering, not the first ad written
    // here.
    ServeFeed("<cpads><bannericonads><!-- x -->" + Ad("com.x.a", Url("/img/a.png"), "market://details?id=com.x.a") +
              "<junk/></bannericonads><bannerrectads>" + Ad(kOwnId, "i", "s") +
              Ad("com.x.b", Url("/img/b.png"), "https://s.example/b") + "</bannerrectads><interstitialads>" +
              Ad("com.x.c", Url("/img/i.png"), "market://details?id=com.x.c") + "</interstitialads></cpads>");

    CPManager* m = Manager();
    EXPECT_EQ(m->CpAdsXmlFileLink, Url(kFeedPath)) << "the creation step points at the real feed";
    // The wait ends only at a moment when no request is running. The interstitial checks below
    // depend on that, because they need the picture download that follows the feed to be over as
    // well.
    ASSERT_TRUE(FeedSettled());

    ExpectReady(m, {true, true, true});
    EXPECT_EQ(CPManager::EntryCount(m->GetBannerIconAdsList()), 1);
    EXPECT_EQ(CPManager::EntryCount(m->GetBannerRectAdsList()), 1);
    EXPECT_EQ(CPManager::Field(CPManager::EntryAt(m->GetBannerRectAdsList(), 0), "identifier"), "com.x.b");
    ASSERT_TRUE(m->IsInterstitialAdReady());
    EXPECT_EQ(m->GetInterstitialAdStoreLink(), "market://details?id=com.x.c");
    ASSERT_NE(m->GetInterstitialAdImage(), nullptr);
    EXPECT_EQ(m->GetInterstitialAdImage()->width(), 32);
    EXPECT_EQ(m->GetInterstitialAdImage()->height(), 16);

    EXPECT_EQ(server->RequestCount("/cp/xmls/cpadstesting.xml"), 0) << "the test feed is never fetched";
    // A repeated request would need frames to go out and be counted, so the count is read only
    // after another 30.
    SettleFrames(30);
    EXPECT_EQ(server->RequestCount(kFeedPath), 1) << "fetched once per run";
}

TEST_F(FeedTest, AFeedWithoutInterstitialsLeavesTheBannersAlone) {
    // The image link "i" is no address that could be fetched, yet both banner flags go up:
    // readiness says that the list has entries, not that a picture has arrived.
    ServeFeed("<cpads><bannericonads>" + Ad("com.x.a", "i", "s") + "</bannericonads><bannerrectads>" +
              Ad("com.x.b", "i", "s") + "</bannerrectads></cpads>");
    CPManager* m = Manager();
    ASSERT_TRUE(FeedSettled());
    ExpectReady(m, {true, true, false});
    EXPECT_FALSE(m->IsInterstitialAdReady());
    EXPECT_EQ(m->GetInterstitialAdImage(), nullptr);
    EXPECT_EQ(m->GetInterstitialAdStoreLink(), "");
    m->LoadInterstitialAd();  // the view asks after a close: nothing to prepare
    // Read with no frame in between, so a request started by the call above would still be running
    // here.
    EXPECT_EQ(net.runningCount(), 0u);
    EXPECT_FALSE(m->IsInterstitialAdReady());
}

TEST_F(FeedTest, FailuresReadyNothing) {
    const struct {
        const char* name;
        HttpResponse response;
    } cases[] = {
        {"HTTP error status with a feed as its body",
         [] {
             // The body alone would ready the icon list, so the status is the only thing that can
             // keep the flag down.
             auto r = HttpResponse::Status(500, "<cpads><bannericonads>" + Ad("com.x.a", "i", "s") +
                                                    "</bannericonads></cpads>");
             return r;
         }()},
        {"not found", HttpResponse::Status(404)},
        {"malformed XML", HttpResponse::Text("<cpads><bannericonads>" + Ad("com.x.a", "i", "s") + "</cpads>")},
        {"an empty root", HttpResponse::Text("<cpads/>")},
        {"an empty body", HttpResponse::Text("")},
        {"lists nested one level too deep",
         HttpResponse::Text("<cpads><lists><bannericonads>" + Ad("com.x.a", "i", "s") + "</bannericonads></lists></cpads>")},
        {"list names are case-sensitive",
         HttpResponse::Text("<cpads><BannerIconAds>" + Ad("com.x.a", "i", "s") + "</BannerIconAds></cpads>")},
        {"lists without a valid entry",
         HttpResponse::Text("<cpads><bannericonads><ad/></bannericonads><bannerrectads>" + Ad(kOwnId, "i", "s") +
                            "</bannerrectads><interstitialads></interstitialads></cpads>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the world ends the previous case's manager, so Manager() below creates a new
        // one that asks for the feed again.
        world.Clear();
        server->Serve(kFeedPath, c.response);
        // The server's count runs on across the cases. In the third case it is already 2, so the
        // wait must be for 3; waiting for the default of 1 could end before the new request had
        // gone out.
        int before = server->RequestCount(kFeedPath);
        CPManager* m = Manager();
        ASSERT_TRUE(FeedSettled(before + 1));
        ExpectReady(m, {false, false, false});
        EXPECT_FALSE(m->IsInterstitialAdReady());
    }
}

TEST_F(FeedTest, OnlyTheFirstListOfAName) {
    // The first list has nothing to keep and the second has a good ad. The flag would go up if the
    // manager merged lists of one name or moved on to the next when the first came out empty.
    ServeFeed("<cpads><bannericonads><x/></bannericonads><bannericonads>" + Ad("com.x.a", "i", "s") +
              "</bannericonads></cpads>");
    CPManager* m = Manager();
    ASSERT_TRUE(FeedSettled());
    EXPECT_FALSE(m->BannerIconAdNodeStatus());
}

TEST_F(FeedTest, ARequestThatNeverFinishesLeavesEveryFlagDown) {
    server->Serve(kFeedPath, HttpResponse::Silence());
    CPManager* m = Manager();
    // FeedSettled() cannot be used here, as it waits for the running count to reach 0 and this
    // request stays open. Seeing the request arrive is enough to know that the manager is waiting
    // on it.
    ASSERT_TRUE(FramesUntil([&] { return server->RequestCount(kFeedPath) == 1; }));
    // At 60 frames to the second this is 10 s on the manual clock.
    SettleFrames(600);
    EXPECT_EQ(net.runningCount(), 1u) << "still waiting, frames going on";
    ExpectReady(m, {false, false, false});
    EXPECT_FALSE(m->IsInterstitialAdReady());
}

TEST_F(FeedTest, ASecondManagerGivesWayToTheFirst) {
    ServeFeed("<cpads><bannericonads>" + Ad("com.x.a", "i", "s") + "</bannericonads></cpads>");
    // Instance() is called directly because Manager() would also run a frame. The copy is added
    // before the first manager has had one, and the single request counted below shows that the
    // copy sent none of its own.
    CPManager* first = CPManager::Instance();
    engine::GameObject* copy = engine::GameObject::Create("CPManager");
    copy->AddComponent<CPManager>();
    EXPECT_TRUE(copy->destroying());
    EXPECT_EQ(CPManager::Instance(), first);
    EXPECT_TRUE(first->gameObject().persistent());
    ASSERT_TRUE(FeedSettled());
    SettleFrames(30);
    EXPECT_EQ(server->RequestCount(kFeedPath), 1);
    EXPECT_TRUE(first->BannerIconAdNodeStatus());
}

// --- preparing the interstitial

struct InterstitialTest : CpTest {
    // Null until WithInterstitials() has run. The manager belongs to the world, so after
    // world.Clear() this pointer must be set again before use.
    CPManager* m = nullptr;
    // A manager whose interstitial list holds these entries, straight from a document.
    void WithInterstitials(const std::string& entries) {
        server->Serve(kFeedPath, HttpResponse::Status(404));  // its own feed request finds nothing
        m = Manager();
        ASSERT_TRUE(FeedSettled());
        // The document has to be stored in the manager before it is filtered, because the list is
        // a handle to an element inside it and is good only as long as that document stays.
        m->CpAdsXml = engine::XmlDocument::Parse("<cpads><interstitialads>" + entries + "</interstitialads></cpads>");
        // The flag is set here from the filter's result, since the manager's own feed handling
        // ended with the 404. Nothing is picked yet; that is left to the test's call of
        // LoadInterstitialAd().
        m->IsInterstitialAdsNodeReady =
            m->FilterAndSetupAdNode("interstitialads", m->CpAdsXml.root().child("interstitialads"));
        ASSERT_TRUE(m->IsInterstitialAdsNodeReady);
    }
};

TEST_F(InterstitialTest, APictureThatFailsLeavesItUnreadyUntilTheNextPick) {
    const struct {
        const char* name;
        HttpResponse response;
    } cases[] = {
        {"missing", HttpResponse::Status(404)},
        {"not an image", HttpResponse::Text("<html>nope</html>", "image/png")},
        {"a header claiming 20000 x 20000", HttpResponse::Bytes(PngClaiming(Png(4, 4), 20000, 20000), "image/png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.Clear();
        WithInterstitials(Ad("com.x.a", Url("/img/a.png"), "https://s.example/a"));
        server->Serve("/img/a.png", c.response);
        m->LoadInterstitialAd();
        // The store link is known as soon as the entry is picked, before the picture has been
        // answered. A link alone therefore does not mean that there is an ad to show; readiness
        // does.
        EXPECT_EQ(m->GetInterstitialAdStoreLink(), "https://s.example/a");
        ASSERT_TRUE(FramesUntil([&] { return net.runningCount() == 0; }));
        EXPECT_FALSE(m->IsInterstitialAdReady());

        // The same address now gives a good picture. With one entry in the list the next pick has
        // to be the same ad, so this shows that a failure does not rule an entry out.
        ServePng("/img/a.png", 4, 4);
        m->LoadInterstitialAd();
        ASSERT_TRUE(FramesUntil([&] { return m->IsInterstitialAdReady(); }));
        EXPECT_NE(m->GetInterstitialAdImage(), nullptr);
    }
}

TEST_F(InterstitialTest, APictureOverTheBudgetIsReducedNotRefused) {
    ServePng("/img/big.png", 4096, 4096);
    WithInterstitials(Ad("com.x.a", Url("/img/big.png"), "https://s.example/a"));
    m->LoadInterstitialAd();
    ASSERT_TRUE(FramesUntil([&] { return m->IsInterstitialAdReady(); }));
    ASSERT_NE(m->GetInterstitialAdImage(), nullptr);
    // The square stays square: both sides come down from 4096 to 1366, about a third, and the ad
    // still becomes ready.
    EXPECT_EQ(m->GetInterstitialAdImage()->width(), 1366);
    EXPECT_EQ(m->GetInterstitialAdImage()->height(), 1366);
}

TEST_F(InterstitialTest, PicksAreUniformAndIndependent) {
    WithInterstitials(Ad("com.x.a", "ia", "sa") + Ad("com.x.b", "ib", "sb") + Ad("com.x.c", "ic", "sc"));
    std::map<std::string, int> seen;
    // With three entries, 300 picks give about 100 each. The bound of 60 lies well below normal
    // scatter, and SetUp() seeds the generator, so the counts repeat from run to run. No frames
    // are needed, as the link is set by the pick itself.
    for (int i = 0; i < 300; ++i) {
        m->LoadInterstitialAd();
        ++seen[m->GetInterstitialAdStoreLink()];
    }
    ASSERT_EQ(seen.size(), 3u) << "every entry can come up, the same one again too";
    for (auto& [link, n] : seen) EXPECT_GT(n, 60) << link;
}

TEST_F(InterstitialTest, ANewPickReplacesAPictureStillDownloading) {
    ServePng("/img/a.png", 4, 4);
    // b's picture never arrives, so if the ad became ready it could only be through a's.
    server->Serve("/img/b.png", HttpResponse::Silence());
    WithInterstitials(Ad("com.x.a", Url("/img/a.png"), "https://s.example/a") +
                      Ad("com.x.b", Url("/img/b.png"), "https://s.example/b"));
    // Two picks in one frame: a, then b (the seed decides; find one that does that).
    std::uint64_t seed = 1;
    // Plays the two draws through in advance for a list of two: 0 stands for a, 1 for b. This
    // matches the manager only while each pick takes one Range(0, 2) draw and nothing else draws
    // in between; the two link assertions below catch it if that changes.
    for (;; ++seed) {
        engine::Random::InitState(seed);
        int first = engine::Random::Range(0, 2), second = engine::Random::Range(0, 2);
        if (first == 0 && second == 1) break;
    }
    // Trying the seed out used up its first two draws, so it is set again to let the manager get
    // the same ones.
    engine::Random::InitState(seed);
    m->LoadInterstitialAd();
    ASSERT_EQ(m->GetInterstitialAdStoreLink(), "https://s.example/a");
    m->LoadInterstitialAd();
    ASSERT_EQ(m->GetInterstitialAdStoreLink(), "https://s.example/b");
    ASSERT_TRUE(FramesUntil([&] { return server->RequestCount("/img/b.png") >= 1; }));
    SettleFrames(100);  // time enough for a's picture, had its download gone on
    EXPECT_FALSE(m->IsInterstitialAdReady()) << "a's picture must not come up with b's store link";
}

}  // namespace
}  // namespace cptest
