// No banner slot covers the game's own controls: on each screen that shows
// slots, at a desktop window and at phone and tablet shapes, every control a
// finger could tap, every panel's card and the advertising notice stay clear
// of every banner on screen.
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_query.hpp"
#include "game/drive/pLAYui.hpp"
#include "game_fixture.hpp"
#include "scenes/build_list.hpp"

namespace {

using engine::GameObject;
using engine::ui::Rect;

// The name appears in failure messages and, with its punctuation replaced, in the test's own name,
// so two entries must not share one.
struct Screen {
    const char* name;
    glm::ivec2 size;
};

// Wide and short as phones are held, the reference window, a tablet.
const Screen kScreens[] = {
    {"desktop 1280x720", {1280, 720}},
    {"phone 800x360", {800, 360}},
    {"phone 2400x1080", {2400, 1080}},
    {"tablet 1024x768", {1024, 768}},
};

// Loads the game's real scenes at one of the screen sizes, and each test below runs once for every
// size.
struct BannerLayoutTest : GameTest, ::testing::WithParamInterface<Screen> {
    engine::InputSystem input;
    engine::ui::EventSystem ui;

    BannerLayoutTest() {
        // Set before any scene loads, so the interface is never laid out for another size first.
        engine::InputFeed::SetScreenSize(world, GetParam().size);
        world.AddSystem(&input);
        world.AddSystem(&ui);
        // Banners fill; a full-screen ad would only stand in front of it all.
        net.SetFill(mobile_ads::AdFormat::Interstitial, false);
        scenes::RegisterAll(world);
        world.LoadSceneNow(0);
    }
    // The systems are members of this fixture and are destroyed before the base class's world. The
    // world therefore has to drop its objects and then let go of both systems while they still
    // exist.
    ~BannerLayoutTest() override {
        world.Clear();
        world.RemoveSystem(&ui);
        world.RemoveSystem(&input);
    }

    // Calls the button's handler directly instead of sending a touch, so it does not prove that a
    // finger could reach the button. The path must match exactly one object. A failed assertion
    // leaves only this helper, and the calling test goes on.
    void Tap(const std::string& path) {
        auto found = world.FindAllByPath(path);
        ASSERT_EQ(found.size(), 1u) << path;
        auto* b = found[0]->GetComponent<engine::ui::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->onClick.Invoke();
    }

    // Climbs from the object to its root, putting each parent's name in front, so a button in a
    // panel reads "Panel/Button".
    static std::string PathOf(GameObject& go) {
        std::string p = go.name();
        for (engine::Transform* t = go.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
        return p;
    }

    // Every banner on screen against what a player must see or tap there.
    void ExpectClear(const std::string& screen) {
        std::vector<Rect> banners;
        for (GameObject* b : world.FindAllByPath("TestBanner"))
            if (b->activeInHierarchy())
                if (auto r = engine::ui::ScreenRectOf(*b)) banners.push_back(*r);
        // Without a banner the loops below would compare nothing and the check would pass without
        // testing anything.
        ASSERT_FALSE(banners.empty()) << screen << ": no banner on screen to keep clear of";

        // Collects what has to stay visible: controls that can be clicked at this moment, then
        // active cards and the notice, which need not be clickable. Objects on closed panels are
        // left out, as a banner may lie over those.
        std::vector<GameObject*> keep;
        for (auto* s : world.FindObjectsOfType<engine::ui::Selectable>())
            if (engine::ui::IsClickable(s->gameObject())) keep.push_back(&s->gameObject());
        for (const char* name : {"Card", "AdMayAppearPanel"})
            for (GameObject* go : world.FindAllByPath(name))
                if (go->activeInHierarchy()) keep.push_back(go);
        for (GameObject* go : keep) {
            auto r = engine::ui::ScreenRectOf(*go);
            // Something with no rectangle or no area takes up no screen, so nothing can cover it.
            if (!r || r->width <= 0.0f || r->height <= 0.0f) continue;
            // Rectangles overlap only if they do so on both axes, each with half a pixel of slack.
            // For a control ending at y 100, a banner starting at 100 is clear, as 100 < 99.5 is
            // false, while one starting at 99 overlaps if the x ranges do too.
            for (const Rect& b : banners) {
                // Touching edges are fine; a pixel of overlap is not.
                bool overlap = r->xMin() < b.xMax() - 0.5f && b.xMin() < r->xMax() - 0.5f &&
                               r->yMin() < b.yMax() - 0.5f && b.yMin() < r->yMax() - 0.5f;
                // Expects rather than asserts, so one run reports every covered control.
                EXPECT_FALSE(overlap) << screen << " at " << GetParam().name << ": " << PathOf(*go) << " ["
                                      << r->xMin() << ", " << r->yMin() << " .. " << r->xMax() << ", "
                                      << r->yMax() << "] under a banner [" << b.xMin() << ", " << b.yMin()
                                      << " .. " << b.xMax() << ", " << b.yMax() << "]";
            }
        }
    }

    // Stores the choice before loading, because the play scene reads its mode and level once,
    // while it is built. Returns null if the scene has not come up after the wait, so callers
    // assert on the result.
    game::pLAYui* Drive() {
        engine::Prefs::SetInt("Mode", 1);
        engine::Prefs::SetInt("Level", 1);
        world.LoadScene("PlayScene");
        Seconds(6.0);
        return world.FindObjectOfType<game::pLAYui>();
    }
};

TEST_P(BannerLayoutTest, TheMenusKeepClearOfTheirBanners) {
    Seconds(4.5);
    ASSERT_EQ(world.activeSceneName(), "MainScene");
    ExpectClear("the main menu");
    Tap("OnSettingClick");
    Seconds(1.0);
    ExpectClear("the settings");
    Tap("BackFromSettings");
    Seconds(1.0);
    Tap("PlayClick");
    Seconds(1.0);
    ExpectClear("the garage");
    Tap("PlayButton");
    Seconds(1.0);
    ExpectClear("the mode selection");
    for (const char* mode : {"OnModeSelection1", "OnModeSelection2", "OnModeSelection3"}) {
        Tap(mode);
        Seconds(1.0);
        ExpectClear(std::string("the levels of ") + mode);
        // Each mode's level list has its own back button of this name, which rules out `Tap` with
        // its demand for a single match. Only the visible one is pressed, returning to the mode
        // selection for the next round.
        for (GameObject* back : world.FindAllByPath("BackOnLevel"))
            if (back->activeInHierarchy()) back->GetComponent<engine::ui::Button>()->onClick.Invoke();
        Seconds(1.0);
    }
}

TEST_P(BannerLayoutTest, TheDriveAndItsPanelsKeepClearOfTheirBanners) {
    Seconds(4.5);
    game::pLAYui* play = Drive();
    ASSERT_NE(play, nullptr);
    ExpectClear("the drive");

    // Pausing brings up the advertising notice first and the pause panel after it, so the screen
    // is checked at 0.5 s and again at 3.5 s.
    play->PlayUiButtons("Pause");
    Seconds(0.5);
    ExpectClear("the advertising notice");
    Seconds(3.0);
    ASSERT_TRUE(play->PausePanel->activeInHierarchy());
    ExpectClear("the pause panel");
    play->PlayUiButtons("Resume");
    Seconds(1.0);

    play->OnLvlFail();
    Seconds(6.0);
    // Makes sure the panel is really up; otherwise the check could pass on the bare drive screen.
    ASSERT_TRUE(play->LevelFailed->activeInHierarchy());
    ExpectClear("the failed panel");
}

// Uses a fresh drive, since the one in the test above has already ended in failure.
TEST_P(BannerLayoutTest, TheCompletePanelKeepsClearOfItsBanner) {
    Seconds(4.5);
    game::pLAYui* play = Drive();
    ASSERT_NE(play, nullptr);
    play->OnLvlCpmlt();
    Seconds(6.0);
    ASSERT_TRUE(play->LevelComplete->activeInHierarchy());
    ExpectClear("the complete panel");
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "phone 800x360" becomes "phone_800x360".
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
