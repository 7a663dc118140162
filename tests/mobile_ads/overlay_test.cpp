// The test ad as the player sees it: a card over everything that takes every tap.
#include "ads_fixture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_query.hpp"

namespace ads_test {
namespace {

// Returns a marker when the object or its Text is missing, so a comparison fails with a readable
// value instead of following a null pointer.
std::string TextOf(engine::World& world, const char* name) {
    engine::GameObject* go = world.Find(name);
    auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->text() : "<none>";
}

TEST_F(AdsTest, CardNamesTheFormatAndCountsDownToTheReward) {
    struct Case {
        AdFormat format;
        const char* title;
        bool countdown;
    };
    const Case cases[] = {
        {AdFormat::Interstitial, "Test Ad \u2014 Interstitial", false},
        {AdFormat::Rewarded, "Test Ad \u2014 Rewarded", true},
        {AdFormat::RewardedInterstitial, "Test Ad \u2014 Rewarded Interstitial", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        AdsWorld t;  // a fresh world and network for the case
        EXPECT_EQ(t.world.Find("TestAdCard"), nullptr);
        auto ad = t.Loaded(c.format);
        t.Show(*ad, [](const Reward&) {});
        ASSERT_NE(t.world.Find("TestAdCard"), nullptr) << "up at once, before the next frame";
        EXPECT_NE(t.world.Find("TestAdClose"), nullptr);
        EXPECT_EQ(TextOf(t.world, "TestAdTitle"), c.title);
        if (c.countdown) {
            // Read before any frame has run, so the card must be filled in by the show itself. The
            // steps of 1 s and 4 s below then add up to the full five seconds, where the number
            // gives way to "Reward granted".
            EXPECT_EQ(TextOf(t.world, "TestAdCountdown"), "Reward in 5");
            t.Seconds(1.0);
            EXPECT_EQ(TextOf(t.world, "TestAdCountdown"), "Reward in 4");
            t.Seconds(4.0);
            EXPECT_EQ(TextOf(t.world, "TestAdCountdown"), "Reward granted");
        } else {
            // An interstitial has no count-down object at all, not merely an empty one.
            EXPECT_EQ(t.world.Find("TestAdCountdown"), nullptr);
        }
        t.net.CloseShownAd();
        // No frame runs after the close, so the card must be gone as soon as CloseShownAd returns.
        EXPECT_EQ(t.world.Find("TestAdCard"), nullptr);
    }
}

struct OverlayTapTest : AdsTest {
    int gameClicks = 0;

    OverlayTapTest() {
        // The game's own top layer: a full-screen button on a canvas sorted high.
        engine::GameObject* canvas = world.CreateObject("GameCanvas");
        // The ad's card has to sort above this value, or the game's button would take the taps
        // meant for the ad.
        canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = 30000;
        engine::GameObject* button = engine::GameObject::Create("GameButton", canvas);
        engine::ui::RectTransform::Of(*button).StretchToParent();
        button->AddComponent<engine::ui::Image>();
        button->AddComponent<engine::ui::Button>()->onClick.AddListener([this] { ++gameClicks; });
        Frames(1);
    }

    void Tap(glm::vec2 screen) {
        // The input feed is given top-left coordinates, so the screen point is converted first.
        glm::vec2 p = engine::ui::ToTopLeft(screen);
        engine::InputFeed::TouchDown(world, 1, p);
        // The press and the release fall in separate frames, as the two halves of one touch with
        // the same id.
        Frames(1);
        engine::InputFeed::TouchUp(world, 1, p);
        Frames(1);
    }
    glm::vec2 CentreOf(const char* name) {
        engine::GameObject* go = world.Find(name);
        EXPECT_NE(go, nullptr) << name;
        // EXPECT_NE does not stop the test, so a missing object still needs a value: a point off
        // the screen.
        return go ? engine::ui::ScreenCenterOf(*go).value_or(glm::vec2(-1.0f)) : glm::vec2(-1.0f);
    }
};

TEST_F(OverlayTapTest, WhileAnAdIsUpTheGameUiGetsNoTaps) {
    const glm::vec2 middle{640.0f, 360.0f};
    // The control for the checks below: as this tap reaches the button, a count that stays at 1
    // later is the ad's doing.
    Tap(middle);
    ASSERT_EQ(gameClicks, 1) << "the game's button works on its own";

    auto ad = Loaded(AdFormat::Rewarded);
    Journal j;
    j.Attach(*ad);
    Show(*ad, j.RewardCallback());
    Frames(1);
    Tap(middle);
    EXPECT_EQ(gameClicks, 1);
    Frames(1);
    EXPECT_EQ(j.events.back(), "clicked") << "a tap on the card is a tap on the ad";

    // Closes the ad as a player would, through its button and not through CloseShownAd.
    Tap(CentreOf("TestAdClose"));
    EXPECT_FALSE(net.ShowingFormat());
    EXPECT_EQ(gameClicks, 1);
    Frames(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed"}))
        << "the close button is not a click on the ad";
    // The taps took only a few frames, so the count-down was still running at the close.
    EXPECT_EQ(j.rewards, 0);

    Tap(middle);
    EXPECT_EQ(gameClicks, 2) << "the game has its screen back";
}

TEST_F(OverlayTapTest, BannerCoversOnlyItsOwnStrip) {
    BannerView view("unit", AdSize::Banner(), AdPosition::Bottom);
    view.LoadAd(AdRequest());
    // Show comes before the load is answered, so the banner has to appear once the latency has
    // passed.
    view.Show();
    Seconds(net.latency());
    Tap(CentreOf("TestBanner"));
    EXPECT_EQ(gameClicks, 0);
    // The middle of the screen lies outside the bottom strip, so the same game button must answer
    // here while the banner is up.
    Tap({640.0f, 360.0f});
    EXPECT_EQ(gameClicks, 1);
}

}  // namespace
}  // namespace ads_test
