/*
 * Steps an Animator through fixed 1/8-second frames and compares tween progress, panel positions,
 * scale and text alpha with values worked out by hand. A tween is tied to a named bool: true moves
 * its progress towards 1, false back towards 0, and the target follows that progress. Frames must
 * run after each SetBool, since the expected values count the frames from that call.
 */
#include "engine/core/time.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// Frames of 1/8 s: exact in binary, so clip times add up exactly.
constexpr double kStep = 0.125;

// The order of these members matters: initializers run from top to bottom, and the panels and the
// animator all need canvas first.
struct AnimatorTest : UiTest {
    GameObject* canvas = MakeCanvas();
    GameObject* settings = MakeBox("SettingsPanel", canvas, {-900, 0}, {400, 600});
    GameObject* suspension = MakeBox("SuspensionPanel", canvas, {0, -600}, {400, 200});
    Animator* anim = canvas->AddComponent<Animator>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame(kStep);
    }
    glm::vec2 Pos(GameObject* go) { return RectTransform::Of(*go).anchoredPosition(); }
};

TEST_F(AnimatorTest, BoolParametersSlidePanelsInAndOutIndependently) {
    anim->AddTween(AnimatorTween::AnchoredPosition("IsSettingOn", &RectTransform::Of(*settings), {-900, 0},
                                                   {0, 0}, 0.5f));
    anim->AddTween(AnimatorTween::AnchoredPosition("SuspensionIn", &RectTransform::Of(*suspension), {0, -600},
                                                   {0, -200}, 0.25f));
    anim->SetBool("IsSettingOn", true);
    Frames(2);  // a quarter of a second of half a second
    // Two frames of 0.125 over 0.5 s give progress 0.5, so x is halfway between -900 and 0.
    EXPECT_NEAR(anim->TweenProgress(0), 0.5f, 1e-5f);
    EXPECT_NEAR(Pos(settings).x, -450.0f, 1e-3f);  // smooth step is halfway at halfway
    EXPECT_EQ(Pos(suspension), glm::vec2(0, -600));
    EXPECT_TRUE(anim->IsInTransition());
    Frames(2);
    EXPECT_EQ(Pos(settings), glm::vec2(0, 0));
    EXPECT_FALSE(anim->IsInTransition());

    anim->SetBool("SuspensionIn", true);
    anim->SetBool("IsSettingOn", false);
    Frames(1);  // turns round from where it is
    // One frame is 0.125 / 0.5 = 0.25 of this tween, taken back from 1; for the 0.25 s tween below
    // it is half the way.
    EXPECT_NEAR(anim->TweenProgress(0), 0.75f, 1e-5f);
    EXPECT_NEAR(anim->TweenProgress(1), 0.5f, 1e-5f);
    Frames(3);
    EXPECT_EQ(Pos(settings), glm::vec2(-900, 0));
    EXPECT_EQ(Pos(suspension), glm::vec2(0, -200));
    EXPECT_TRUE(anim->GetBool("SuspensionIn"));
    EXPECT_FALSE(anim->GetBool("NoSuchParameter"));
}

TEST_F(AnimatorTest, UnscaledClipsKeepMovingWhileTheGameIsPaused) {
    anim->AddTween(AnimatorTween::AnchoredPosition("IsSettingOn", &RectTransform::Of(*settings), {-900, 0},
                                                   {0, 0}, 0.5f, /*unscaledTime=*/true));
    // Without the unscaled flag this tween follows game time, so the same bool leaves it at its
    // start while the time scale is 0.
    anim->AddTween(
        AnimatorTween::Scale("IsSettingOn", &RectTransform::Of(*suspension), {1, 1, 1}, {2, 2, 1}, 0.5f));
    Time::set_timeScale(0.0f);
    anim->SetBool("IsSettingOn", true);
    Frames(4);
    EXPECT_EQ(Pos(settings), glm::vec2(0, 0));
    EXPECT_EQ(suspension->transform().localScale(), glm::vec3(1, 1, 1));
    // The bool is still true, so the held tween now runs its whole 0.5 s in four frames.
    Time::set_timeScale(1.0f);
    Frames(4);
    EXPECT_EQ(suspension->transform().localScale(), glm::vec3(2, 2, 1));
}

TEST_F(AnimatorTest, LoopBlinksWhileTheAnimatorIsEnabledAndRestoresWhenStopped) {
    GameObject* timerGo = GameObject::Create("Timer", canvas);
    auto* timer = timerGo->AddComponent<Text>();
    timer->set_text("0:09");
    auto* blinker = timerGo->AddComponent<Animator>();
    blinker->AddLoop(AnimatorLoop::Blink(timer, 0.5f));
    // Phases 0, 1/8, 2/8 (low from a quarter on), 3/8, then a new period.
    const float expected[] = {1, 1, 0, 0, 1, 1, 0};
    for (float a : expected) {
        Frame(kStep);
        EXPECT_EQ(timer->color().w, a);
    }
    // The last expected alpha is 0, so the loop is stopped while the text is hidden. The next
    // check runs before another frame, so disabling itself must bring the alpha back.
    blinker->set_enabled(false);
    EXPECT_EQ(timer->color().w, 1.0f);
    Frames(3);
    EXPECT_EQ(timer->color().w, 1.0f);
    EXPECT_EQ(timer->DisplayedText(), "0:09");
}

}  // namespace
}  // namespace uitest
