/*
 * Drives the banner and pop-up views against a local feed and checks what the player would see,
 * which addresses get opened and what is logged. A test serves a feed, builds the scene, then runs
 * frames until the manager has the feed and the views have their pictures; taps are made by
 * pressing the buttons directly. Time passes only through frames, so count-downs are checked at
 * exact moments, while waits for the server are bounded by a condition instead of a fixed time.
 * The last test adds the garage, which shows the pop-up on its own timer.
 */
#include <string>

#include "cp_fixture.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/CPBannerAd.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "scenes/menu/cp_views.hpp"
#include "scenes/kit/ui_kit.hpp"

using bt_test::HttpResponse;
using game::CPBannerAd;
using game::CPInterstitialAd;
using game::CPManager;

namespace cptest {
namespace {

// The menu's cross-promotion views as the scene builds them, over a feed with
// one entry per list.
struct ViewsTest : CpTest {
    // Filled in by Build() and owned by the world: after world.Clear() they must not be used until
    // Build() has run again.
    CPBannerAd* icon = nullptr;
    CPBannerAd* rect = nullptr;
    CPInterstitialAd* popUp = nullptr;
    // Feed() reads these links when it is called, so a test that wants others must set them before
    // Loaded() or ServeFeed().
    std::string iconStore = "market://details?id=com.x.icon";
    std::string rectStore = "https://store.example/rect";
    std::string popUpStore = "market://details?id=com.x.pop";

    void SetUp() override {
        CpTest::SetUp();
        // The sizes differ so that a view showing another one's picture is caught by its width.
        ServePng("/img/icon.png", 8, 8);
        ServePng("/img/rect.png", 16, 4);
        ServePng("/img/pop.png", 20, 10);
    }
    std::string Feed() const {
        return "<cpads><bannericonads>" + Ad("com.x.icon", Url("/img/icon.png"), iconStore) +
               "</bannericonads><bannerrectads>" + Ad("com.x.rect", Url("/img/rect.png"), rectStore) +
               "</bannerrectads><interstitialads>" + Ad("com.x.pop", Url("/img/pop.png"), popUpStore) +
               "</interstitialads></cpads>";
    }
    // Looks the views up only once the creation block has ended, and runs a frame so that a test
    // starts with their first frames behind them.
    void Build() {
        world.BeginCreation();
        engine::GameObject* canvas = scenes::ui::Canvas("Canvas");
        engine::GameObject* main = scenes::ui::Panel(canvas, "MainPanel");
        scenes::BuildCpViews(main, canvas);
        world.EndCreation();
        icon = Find("CPBannerIcon")->GetComponent<CPBannerAd>();
        rect = Find("CPBannerRect")->GetComponent<CPBannerAd>();
        popUp = Find("cppopUpAd")->GetComponent<CPInterstitialAd>();
        ASSERT_TRUE(icon && rect && popUp);
        Frame();  // first frames of the views
    }
    // Exactly one object must match the path. Hidden objects have to be found as well, since tests
    // ask for buttons that are still inactive.
    engine::GameObject* Find(const std::string& path) const {
        auto found = world.FindAllByPath(path);
        EXPECT_EQ(found.size(), 1u) << path;
        return found.empty() ? nullptr : found.front();
    }
    bool Active(const std::string& path) const { return Find(path)->activeInHierarchy(); }
    std::string Countdown() const { return popUp->CountdownText->GetComponent<engine::ui::Text>()->text(); }
    void Close() { popUp->AdCloseBtn->Press(); }
    // Both parts must be on, so a false result can mean that just one of them is off.
    bool Shown() const { return popUp->AdHolder->activeSelf() && popUp->BgImage->enabled(); }
    // A scene with the views and a loaded promotion, ready to show.
    void Loaded() {
        // Served before the views exist, so the feed is in place whenever the manager asks for it.
        ServeFeed(Feed());
        Build();
        ASSERT_TRUE(FramesUntil([&] { return popUp->CanShowAd(); }));
    }
    bool Opened(const std::string& url) const {
        for (const auto& u : engine::platform::OpenedURLs())
            if (u == url) return true;
        return false;
    }
};

TEST_F(ViewsTest, WaitingViewsShowNothing) {
    // The request is left without an answer, so the views stay in their waiting state for all 300
    // frames, 5 s on the manual clock.
    server->Serve(kFeedPath, HttpResponse::Silence());
    Build();
    EXPECT_FALSE(Shown());
    SettleFrames(300);
    EXPECT_FALSE(Active("CPBannerIcon/MyAdBtn"));
    EXPECT_FALSE(Active("CPBannerRect/MyAdBtn"));
    EXPECT_FALSE(popUp->CanShowAd());
    popUp->ShowAd();  // a caller that skipped CanShowAd()
    EXPECT_FALSE(Shown()) << "nothing loaded, nothing shown";
    // The list is an empty node while no feed is in. Live() does not create a manager, so the
    // views must already have brought one up.
    EXPECT_EQ(CPManager::Live()->GetBannerIconAdsList(), pugi::xml_node());
}

TEST_F(ViewsTest, BannersShowTheirPictureAndATapOpensTheStoreAndHidesThem) {
    ServeFeed(Feed());
    Build();
    ASSERT_TRUE(FramesUntil([&] { return Active("CPBannerIcon/MyAdBtn") && Active("CPBannerRect/MyAdBtn"); }));
    const struct {
        CPBannerAd* view;
        const char* path;
        std::string store;
        int w, h;
    } banners[] = {{icon, "CPBannerIcon", iconStore, 8, 8}, {rect, "CPBannerRect", rectStore, 16, 4}};
    for (const auto& b : banners) {
        SCOPED_TRACE(b.path);
        EXPECT_EQ(b.view->AdStoreLink, b.store);
        ASSERT_TRUE(b.view->AdImage->sprite());
        EXPECT_EQ(b.view->AdImage->sprite()->texture->width(), b.w);
        // The sprite must cover the whole picture: 0, 0, 8, 8 for the icon and 0, 0, 16, 4 for the
        // rectangle.
        EXPECT_EQ(b.view->AdImage->sprite()->rect, glm::vec4(0, 0, b.w, b.h));
        EXPECT_EQ(b.view->AdImage->sprite()->pivot, glm::vec2(0.5f, 0.5f));

        b.view->MyAdBtn->Press();
        EXPECT_TRUE(Opened(b.store));
        EXPECT_FALSE(Active(b.path));
        EXPECT_FALSE(b.view->AdBtnObj->activeSelf());
    }
    EXPECT_EQ(engine::platform::OpenedURLs().size(), 2u) << "one address per tap";
}

TEST_F(ViewsTest, ABannerWhosePictureFailsStaysHidden) {
    server->Serve("/img/icon.png", HttpResponse::Status(404));
    ServeFeed(Feed());
    Build();
    // The other banner showing proves that the feed was read; the 60 frames after it leave time
    // for the 404 to arrive.
    ASSERT_TRUE(FramesUntil([&] { return Active("CPBannerRect/MyAdBtn"); }));
    SettleFrames(60);
    EXPECT_FALSE(Active("CPBannerIcon/MyAdBtn"));
    // No listener means that the tap is hooked up only once a picture is there, so a failed banner
    // cannot open its store link.
    EXPECT_EQ(icon->MyAdBtn->onClick.listenerCount(), 0u);
}

TEST_F(ViewsTest, ABannerWithoutAnImageOnItsButtonStaysInert) {
    ServeFeed(Feed());
    world.BeginCreation();
    engine::GameObject* canvas = scenes::ui::Canvas("Canvas");
    engine::GameObject* bare = scenes::ui::Rect(canvas, "BareBanner", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    auto* view = bare->AddComponent<CPBannerAd>();
    engine::GameObject* buttonGo = scenes::ui::Rect(bare, "MyAdBtn", {0, 0}, {1, 1}, {0, 0});
    // The button gets no image component. The view then leaves AdBtnObj unset and never asks for
    // the picture, although the feed has an entry for it.
    view->MyAdBtn = buttonGo->AddComponent<engine::ui::Button>();
    world.EndCreation();
    Manager();
    ASSERT_TRUE(FeedSettled());
    SettleFrames(30);
    EXPECT_TRUE(buttonGo->activeSelf()) << "left as the scene had it";
    EXPECT_FALSE(view->AdBtnObj);
    EXPECT_EQ(server->RequestCount("/img/icon.png"), 0);
}

TEST_F(ViewsTest, TheCloseButtonWaitsForACountdownInRealTime) {
    Loaded();
    // At this scale 3 s of frames add only 0.0003 s of game time, so a count-down that followed
    // scaled time would still stand at 3 at the end.
    engine::Time::set_timeScale(0.0001f);
    popUp->ShowAd();
    EXPECT_FALSE(popUp->CanShowAd()) << "a shown promotion is no longer loaded";
    EXPECT_TRUE(Shown());
    const struct {
        double at;
        // Sampled in the middle of each second, away from the moments when the number changes. The
        // loop advances by the difference: 0.5 s, then 1 s, then 1 s.
        const char* text;
    } steps[] = {{0.5, "3"}, {1.5, "2"}, {2.5, "1"}};
    double now = 0;
    for (const auto& s : steps) {
        Seconds(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_TRUE(popUp->CountdownText->activeSelf());
        EXPECT_EQ(Countdown(), s.text);
        EXPECT_FALSE(popUp->CloseIcon->activeSelf());
        Close();
        EXPECT_TRUE(Shown()) << "closing is ignored during the count-down";
    }
    Seconds(0.6);  // 3.1 s
    EXPECT_TRUE(popUp->CloseIcon->activeSelf());
    EXPECT_FALSE(popUp->CountdownText->activeSelf());
    EXPECT_FALSE(popUp->CountdownCoObj.running());
    Close();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(engine::platform::OpenedURLs().empty()) << "closing opens nothing";

    // The next promotion needs its own download.
    EXPECT_FALSE(popUp->CanShowAd());
    // Read before another frame runs, so the download for the next promotion cannot be in the
    // count yet.
    int downloads = server->RequestCount("/img/pop.png");
    ASSERT_TRUE(FramesUntil([&] { return popUp->CanShowAd(); }));
    EXPECT_EQ(server->RequestCount("/img/pop.png"), downloads + 1);
}

TEST_F(ViewsTest, CountdownSettings) {
    const struct {
        const char* name;
        bool useCountdown;
        float time;
    } cases[] = {{"no count-down", false, 3.0f}, {"a count-down of 0", true, 0.0f}, {"a negative one", true, -2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an emptied world; Loaded() then builds new views and points popUp
        // at the new one.
        world.Clear();
        Loaded();
        // Set before ShowAd(), which decides about the count-down. No frame runs after it, so the
        // promotion must be closeable by the time the call returns.
        popUp->UseCountdownToCloseAd = c.useCountdown;
        popUp->CountdownTime = c.time;
        popUp->ShowAd();
        EXPECT_TRUE(popUp->IsAdCloseableNow);
        EXPECT_TRUE(popUp->CloseIcon->activeSelf());
        EXPECT_FALSE(popUp->CountdownText->activeSelf()) << "no number shown";
        EXPECT_EQ(Countdown(), "");
        EXPECT_FALSE(popUp->CountdownCoObj.running());
        Close();
        EXPECT_FALSE(Shown());
    }
}

TEST_F(ViewsTest, ATapDuringTheCountdownOpensTheStoreAndEndsThePromotion) {
    Loaded();
    engine::Time::set_timeScale(0.0001f);
    popUp->ShowAd();
    Seconds(1.5);
    popUp->AdBtn->Press();
    EXPECT_TRUE(Opened(popUpStore));
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(popUp->CountdownCoObj.running());
    EXPECT_FALSE(popUp->CountdownText->activeSelf());
    // Past the end the count-down would have had, and until the next one is in.
    for (int i = 0; i < 300 || !popUp->CanShowAd(); ++i) {
        ASSERT_LT(i, 20000);
        SettleFrames(1);
        ASSERT_FALSE(popUp->CloseIcon->activeSelf()) << "frame " << i;
        ASSERT_FALSE(popUp->IsAdCloseableNow);
    }
    EXPECT_FALSE(Shown()) << "the next one waits to be asked for";
}

TEST_F(ViewsTest, StoreLinksThatAreNoWebOrStoreAddressOpenNothingAndAreLogged) {
    for (std::string link : {"file:///etc/passwd", "javascript:alert(1)", "intent://x#Intent;end"}) {
        SCOPED_TRACE(link);
        world.Clear();
        // Opened addresses and log lines are emptied for each link, so that the 2 warnings counted
        // below come from this round's two taps alone.
        engine::platform::ClearOpenedURLs();
        engine::Log::ClearSink();
        iconStore = popUpStore = link;
        Loaded();
        ASSERT_TRUE(FramesUntil([&] { return Active("CPBannerIcon/MyAdBtn"); }));
        icon->MyAdBtn->Press();
        popUp->ShowAd();
        popUp->AdBtn->Press();
        EXPECT_TRUE(engine::platform::OpenedURLs().empty());
        int logged = 0;
        // Only warnings that quote the link count, so other log lines do not disturb the total.
        for (const auto& line : engine::Log::Lines())
            if (line.level == engine::LogLevel::Warning && line.text.find(link) != std::string::npos) ++logged;
        EXPECT_EQ(logged, 2) << "one refusal per tap";
        EXPECT_FALSE(Active("CPBannerIcon")) << "the tap still puts the banner away";
        EXPECT_FALSE(Shown());
    }
}

}  // namespace
}  // namespace cptest

namespace cptest {
namespace {

// The garage tries its promotion once a run, 1 s of game time after the
// first time the player enters it; entering again tries nothing, even with a
// promotion ready.
TEST_F(ViewsTest, TheGarageTriesItsPromotionOnceOneSecondAfterTheFirstEntry) {
    Loaded();
    world.BeginCreation();
    auto* garage = engine::GameObject::Create("carSelectionHandler")->AddComponent<game::carSelectionHandler>();
    garage->MainPanel = Find("MainPanel");
    garage->GaragePanel = scenes::ui::Panel(Find("Canvas"), "GaragePanel");
    garage->cppopUpAd = popUp;
    world.EndCreation();
    // The flag belongs to the class and not to this garage object, so the test sets it by hand
    // here and puts it back at the end.
    game::carSelectionHandler::IsAD() = false;

    garage->PlayClick();
    EXPECT_TRUE(game::carSelectionHandler::IsAD());
    // 0.9 s is just short of the delay and the next 0.2 s carries it to 1.1 s, just past it.
    Seconds(0.9);
    EXPECT_FALSE(Shown());
    Seconds(0.2);
    EXPECT_TRUE(Shown());
    // Outlasts the 3 s count-down; before its end Close() would be ignored.
    Seconds(3.2);
    Close();
    ASSERT_FALSE(Shown());

    garage->BackFromCarS();
    // With a new promotion loaded, nothing showing below can only come from the one-attempt rule.
    ASSERT_TRUE(FramesUntil([&] { return popUp->CanShowAd(); }));
    garage->PlayClick();
    // Twice the delay of the first attempt, so a second one would have shown by now.
    Seconds(2.0);
    EXPECT_FALSE(Shown()) << "one attempt per run";
    game::carSelectionHandler::IsAD() = false;
}

}  // namespace
}  // namespace cptest
