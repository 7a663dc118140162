// Banner views: when they are seen, what they cost in requests, where they sit.
#include <cmath>

#include "ads_fixture.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_query.hpp"

namespace ads_test {
namespace {

// Visibility needs both Show and a loaded ad, in either order. The test follows one view from
// creation to Destroy, with the network's own record checked beside the view's answers.
TEST_F(AdsTest, BannerIsVisibleOnlyWhileShownAndFilled) {
    BannerView view("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    int loadedEvents = 0;
    view.OnBannerAdLoaded = [&] { ++loadedEvents; };
    // The network knows the view from its construction, before any load: Hidden means known but
    // not on screen, None means not known. A banner can be looked up by index or by unit id.
    EXPECT_EQ(net.BannerState(0), BannerState::Hidden);

    view.Show();
    EXPECT_FALSE(view.visible()) << "shown, but nothing to show yet";
    view.LoadAd(AdRequest());
    // One frame is 0.1 s, less than the latency, so the answer must still be outstanding here.
    Frames(1);
    EXPECT_FALSE(view.loaded());
    EXPECT_EQ(net.BannerState("banner-unit"), BannerState::Hidden);
    Seconds(net.latency());
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(view.loaded());
    EXPECT_TRUE(view.visible());
    EXPECT_EQ(net.BannerState("banner-unit"), BannerState::Shown);

    // Hiding and showing again asks the network for nothing.
    view.Hide();
    EXPECT_FALSE(view.visible());
    EXPECT_EQ(net.BannerState(0), BannerState::Hidden);
    view.Show();
    EXPECT_TRUE(view.visible());
    // The extra two seconds leave time for a request caused by Hide or Show to be counted and
    // answered; the count must stay at 1.
    Seconds(2.0);
    EXPECT_EQ(net.LoadCount(AdFormat::Banner), 1);
    EXPECT_EQ(loadedEvents, 1);

    view.Destroy();
    EXPECT_TRUE(view.destroyed());
    EXPECT_FALSE(view.visible());
    // Destroy is final: Show and LoadAd after it must neither revive the view nor reach the
    // network.
    view.Show();
    view.LoadAd(AdRequest());
    EXPECT_FALSE(view.visible());
    EXPECT_EQ(net.BannerState(0), BannerState::None);
    EXPECT_EQ(net.LoadCount(AdFormat::Banner), 1) << "a destroyed view asks for nothing";
}

// Here LoadAd comes before Show, the reverse of the test above. A refused load leaves the view
// known to the network, so its state is Hidden rather than None, and no banner object is built.
TEST_F(AdsTest, UnfilledBannerFailsAndStaysUnseen) {
    net.SetFill(AdFormat::Banner, false);
    BannerView view("banner-unit", AdSize::Banner(), AdPosition::Top);
    std::optional<AdError> failure;
    view.OnBannerAdLoadFailed = [&](const AdError& e) { failure = e; };
    view.LoadAd(AdRequest());
    view.Show();
    Seconds(net.latency());
    // Stops the test before the empty optional is read on the next line.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, ErrorCode::NoFill);
    EXPECT_FALSE(view.visible());
    EXPECT_EQ(net.BannerState(0), BannerState::Hidden);
    EXPECT_EQ(world.Find("TestBanner"), nullptr);
}

// Covers two ways to leave with a request pending. The first view is destroyed but its object
// still exists when the answer falls due; the second object is already deleted, so a callback into
// it would touch freed memory.
TEST_F(AdsTest, BannerGoneBeforeItsAnswerHearsNothing) {
    int events = 0;
    {
        BannerView destroyed("a", AdSize::Banner(), AdPosition::Bottom);
        destroyed.OnBannerAdLoaded = [&] { ++events; };
        destroyed.LoadAd(AdRequest());
        destroyed.Destroy();
        Seconds(net.latency());
    }
    auto deleted = std::make_unique<BannerView>("b", AdSize::Banner(), AdPosition::Bottom);
    deleted->OnBannerAdLoaded = [&] { ++events; };
    deleted->LoadAd(AdRequest());
    deleted.reset();
    Seconds(net.latency());
    EXPECT_EQ(events, 0);
    EXPECT_EQ(net.BannerState("a"), BannerState::None);
    EXPECT_EQ(net.BannerState("b"), BannerState::None);
}

TEST_F(AdsTest, BannerIsDrawnAtItsAnchorWithItsSize) {
    struct Case {
        AdSize size;
        AdPosition position;
        glm::ivec2 screen;
        engine::ui::Rect expected;  // screen pixels, bottom-left origin
        const char* label;
    };
    // The rects follow from the size and the anchor. Bottom centres a 320 wide banner at (1280 -
    // 320) / 2 = 480; TopRight starts at 1280 - 320 = 960 and 720 - 50 = 670; Center puts 300x250
    // at 490, 235. The label stays in points, so it still reads 320x50 when the banner covers
    // 640x100 pixels.
    const Case cases[] = {
        {AdSize::Banner(), AdPosition::Bottom, {1280, 720}, {480, 0, 320, 50}, "Test Banner 320x50"},
        {AdSize::Banner(), AdPosition::TopRight, {1280, 720}, {960, 670, 320, 50}, "Test Banner 320x50"},
        {AdSize::MediumRectangle(), AdPosition::Center, {1280, 720}, {490, 235, 300, 250}, "Test Banner 300x250"},
        {AdSize::Custom(320, 100), AdPosition::TopLeft, {1280, 720}, {0, 620, 320, 100}, "Test Banner 320x100"},
        // Twice the reference resolution: points become two pixels each.
        {AdSize::Banner(), AdPosition::BottomRight, {2560, 1440}, {1920, 0, 640, 100}, "Test Banner 320x50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one world, and the banner is looked up by name. Each case therefore has
        // to take its banner away before the next one starts, or Find could return the old one.
        engine::InputFeed::SetScreenSize(world, c.screen);
        auto view = std::make_unique<BannerView>("unit", c.size, c.position);
        view->LoadAd(AdRequest());
        view->Show();
        Seconds(net.latency());
        engine::GameObject* banner = world.Find("TestBanner");
        ASSERT_NE(banner, nullptr);
        auto rect = engine::ui::ScreenRectOf(*banner);
        ASSERT_TRUE(rect);
        EXPECT_NEAR(rect->x, c.expected.x, 0.5f);
        EXPECT_NEAR(rect->y, c.expected.y, 0.5f);
        EXPECT_NEAR(rect->width, c.expected.width, 0.5f);
        EXPECT_NEAR(rect->height, c.expected.height, 0.5f);
        auto* text = banner->GetComponentInChildren<engine::ui::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.label);

        view->Hide();
        // Checked with no frame in between: Hide takes the object out of reach of Find at once.
        EXPECT_EQ(world.Find("TestBanner"), nullptr) << "a hidden banner is not drawn";
        view.reset();
        Frames(1);
    }
}

TEST_F(AdsTest, FullWidthAdaptiveBannerSpansTheScreenWithAHeightForItsHeight) {
    struct Case {
        glm::ivec2 screen;
        int height;  // points
    };
    // The canvas keeps 1280x720 worth of area, so the aspect ratio sets the height in points.
    const Case cases[] = {
        {{2560, 360}, 50},   // 2560x360 points: a very short screen
        {{1280, 720}, 60},   // the reference itself
        {{1280, 1440}, 90},  // about 905x1018 points: tall
    };
    // For 1280x1440 the area is twice the reference, so a point is sqrt(2), about 1.414 pixels,
    // and the screen is 1280 / 1.414, about 905 points wide. 2560x360 has the reference area, so
    // there points and pixels are the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        engine::InputFeed::SetScreenSize(world, c.screen);
        auto view = std::make_unique<BannerView>("unit", AdSize::AnchoredAdaptive(AdSize::FullWidth),
                                                 AdPosition::Bottom);
        // The height is read before LoadAd, so it has to be settled by the constructor from the
        // current screen size.
        EXPECT_EQ(view->size().height, c.height);
        EXPECT_TRUE(view->size().adaptive);
        view->LoadAd(AdRequest());
        view->Show();
        Seconds(net.latency());
        engine::GameObject* banner = world.Find("TestBanner");
        ASSERT_NE(banner, nullptr);
        auto rect = engine::ui::ScreenRectOf(*banner);
        ASSERT_TRUE(rect);
        EXPECT_NEAR(rect->x, 0.0f, 1.0f);
        // The rect is in pixels, so full width means the screen's own width whatever the scale.
        // The tolerance of one pixel leaves room for a width in whole points: 905 points make
        // about 1279.9 pixels.
        EXPECT_NEAR(rect->width, static_cast<float>(c.screen.x), 1.0f);
        view.reset();
    }
}

// At 720x1280 the canvas would be 720 points wide, so a size worked out again after the turn would
// differ from 1280. A view that should fit the new orientation has to be made anew.
TEST_F(AdsTest, AdaptiveSizeIsFixedWhenTheViewIsMade) {
    auto view =
        std::make_unique<BannerView>("unit", AdSize::AnchoredAdaptive(AdSize::FullWidth), AdPosition::Top);
    AdSize made = view->size();
    EXPECT_EQ(made.width, 1280);
    engine::InputFeed::SetScreenSize(world, {720, 1280});  // turned to portrait
    EXPECT_EQ(view->size().width, made.width);
    EXPECT_EQ(view->size().height, made.height);
}

}  // namespace
}  // namespace ads_test

namespace ads_test {
namespace {

// Owns a banner and lets it go in OnDestroy, as the game's ads manager does.
struct BannerOwner : engine::Component {
    std::unique_ptr<BannerView> view;
    void Awake() override {
        view = std::make_unique<BannerView>("owned", AdSize::Banner(), AdPosition::Bottom);
        view->LoadAd(AdRequest());
        view->Show();
    }
    // Runs when the world is cleared. Destroy takes the banner off the network while the world is
    // still there, and reset then frees the view.
    void OnDestroy() override {
        view->Destroy();
        view.reset();
    }
};

// A plain TEST with its own world, because the fixture's world lives until the test is over and
// this one must end halfway. The stray view is declared outside the block so that it outlives that
// world.
TEST(AdsTeardown, BannersLetGoWhileTheWorldEndsLeaveNothingBehind) {
    // A banner the owner does not know, still on screen when the world goes,
    // and let go only after its world and its network are gone.
    std::optional<BannerView> stray;
    {
        engine::World world;
        AdsSystem ads;
        world.AddSystem(&ads);
        LocalNetwork& net = LocalNetwork::Of(world);
        world.CreateObject("Ads")->AddComponent<BannerOwner>();
        stray.emplace("stray", AdSize::Banner(), AdPosition::Top);
        stray->LoadAd(AdRequest());
        stray->Show();
        // Ten frames of 0.1 s give both loads time to be answered, so the banners are on screen
        // before the teardown starts.
        for (int i = 0; i < 10; ++i) {
            static_cast<engine::ManualClock&>(world.clock()).Advance(0.1);
            world.Frame();
        }
        ASSERT_NE(world.Find("TestBanner"), nullptr);
        ASSERT_EQ(net.BannerState("owned"), BannerState::Shown);
        // Clear reaches the owner's OnDestroy, so only the owned banner is let go here; the stray
        // is left alone until later.
        world.Clear();  // as the world ends: the owner lets its banner go
        EXPECT_EQ(net.BannerState("owned"), BannerState::None);
        EXPECT_EQ(world.Find("TestAds"), nullptr) << "nothing is built while the world ends";
    }
    // The stray's last call reaches whichever world is current now, which
    // never knew it: that world's network stays as it was.
    engine::World next;
    stray.reset();
    // A count of 0 shows that letting go of a banner this network never had does not add an entry
    // for it.
    EXPECT_EQ(LocalNetwork::Of(next).BannerCount(), 0);
    EXPECT_EQ(next.Find("TestAds"), nullptr);
}

}  // namespace
}  // namespace ads_test
