/*
 * Drives the effect viewer with simulated key presses and checks what it shows, what its labels
 * say and how its camera zooms. The fixture builds a world holding the viewer, its camera, three
 * labels and the effect list, then advances it one frame at a time. Key events are fed before a
 * frame and their results read after it. The tests also write the viewer's own fields directly, to
 * reset it or to put it in a state that the keys alone would not reach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/text.hpp"
#include "game/tools/fxController.hpp"

using namespace engine;

namespace {

// A headless viewer over 32 named, empty effect objects.
struct FxViewerTest : ::testing::Test {
    World world;
    InputSystem input;
    game::fxController* fx = nullptr;
    Camera* camera = nullptr;
    std::vector<GameObject*> effects;

    // The list, labels and camera are all wired before the first frame, because the viewer does
    // its set-up on that first pass.
    FxViewerTest() {
        world.AddSystem(&input);
        world.BeginCreation();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        fx = GameObject::Create("FX")->AddComponent<game::fxController>();
        for (int i = 0; i < 32; ++i) {
            effects.push_back(GameObject::Create("Effect " + std::to_string(i)));
            fx->fxObject.push_back(effects.back());
        }
        fx->levelFXTxt = GameObject::Create("levelFXTxt")->AddComponent<ui::Text>();
        fx->numberFXTxt = GameObject::Create("numberFXTxt")->AddComponent<ui::Text>();
        fx->nameFXTxt = GameObject::Create("nameFXTxt")->AddComponent<ui::Text>();
        fx->myCamera = camera;
        world.EndCreation();
    }
    // The destructor body runs before the members are destroyed, so the objects go while input,
    // which is destroyed ahead of world, still exists.
    ~FxViewerTest() override {
        world.Clear();
    }
    void Frame() {
        static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60.0);
        world.Frame();
    }
    // The key goes up only after the frame has seen it down, so tapping the same key again counts
    // as a new press; the nine right taps below rely on this.
    void Tap(KeyCode key) {
        InputFeed::KeyDown(world, key);
        Frame();
        InputFeed::KeyUp(world, key);
    }
    // Returns every active index in ascending order, so comparing with a one-element list fails
    // both when nothing is shown and when two effects are.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 0; i < 32; ++i)
            if (effects[static_cast<std::size_t>(i)]->activeSelf()) out.push_back(i);
        return out;
    }
};

TEST_F(FxViewerTest, ArrowKeysPickOneEffectAndTheLabelsSayWhich) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        int entry;
        const char* level;
        const char* number;
    };
    using K = KeyCode;
    // The entry is four times the effect plus the intensity, both from 0: right, right, up gives 2
    // * 4 + 1 = 9, while the label counts effects from 1 and says 3. Nine rights stop at effect 7,
    // entry 28.
    const Case cases[] = {
        {"right, right, up", {K::RightArrow, K::RightArrow, K::UpArrow}, 9, "Level : Medium", "No.  : 3 / 8"},
        {"nothing pressed", {}, 0, "Level : Light", "No.  : 1 / 8"},
        {"down and left at their limits", {K::DownArrow, K::LeftArrow}, 0, "Level : Light", "No.  : 1 / 8"},
        {"right past the last effect", std::vector<K>(9, K::RightArrow), 28, "Level : Light", "No.  : 8 / 8"},
        {"up past the last intensity", {K::UpArrow, K::UpArrow, K::UpArrow, K::UpArrow}, 3, "Level : VeryHeavy",
         "No.  : 1 / 8"},
        {"heavy sparks, then back one effect", {K::UpArrow, K::UpArrow, K::RightArrow, K::RightArrow, K::RightArrow,
                                                K::RightArrow, K::RightArrow, K::LeftArrow},
         18, "Level : Heavy", "No.  : 5 / 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx->FX = fx->levelFX = 0;
        fx->DisabledFX();
        Frame();  // the set-up on the first pass; later cases start from entry 0 again
        for (KeyCode k : c.keys) Tap(k);
        Frame();
        EXPECT_EQ(Shown(), std::vector<int>{c.entry});
        EXPECT_EQ(fx->levelFXTxt->text(), c.level);
        EXPECT_EQ(fx->numberFXTxt->text(), c.number);
        EXPECT_EQ(fx->nameFXTxt->text(), "Name  : Effect " + std::to_string(c.entry));
    }
}

TEST_F(FxViewerTest, AKeyAtItsLimitStillHidesEverythingAndRefreshesTheLabels) {
    Frame();
    effects[20]->SetActive(true);  // shown by someone else
    // Text that differs from the right labels shows whether they are rewritten even though the
    // level stays at 0.
    fx->levelFXTxt->set_text("stale");
    fx->numberFXTxt->set_text("stale");
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(fx->levelFX, 0);
    EXPECT_EQ(Shown(), std::vector<int>{0});  // hidden, and entry 0 shown again in the same frame
    EXPECT_EQ(fx->levelFXTxt->text(), "Level : Light");
    EXPECT_EQ(fx->numberFXTxt->text(), "No.  : 1 / 8");
}

TEST_F(FxViewerTest, KeypadPlusTwiceEasesTheViewToFortyAFifthAtATime) {
    ASSERT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    Tap(KeyCode::KeypadPlus);  // frame 1: towards 50
    EXPECT_FLOAT_EQ(camera->fieldOfView, 58.0f);
    Tap(KeyCode::KeypadPlus);  // frame 2: towards 40
    EXPECT_EQ(fx->zoom(), 0);
    // Part of the way from 60 to 40 covered so far. Each frame leaves four fifths of the gap: 18
    // after frame 1, 14.4 after frame 2, about 2.42 after frame 10 (share 0.879) and 1.93 after
    // frame 11 (share 0.903).
    auto share = [&] { return (60.0f - camera->fieldOfView) / 20.0f; };
    for (int frame = 3; frame <= 10; ++frame) Frame();
    EXPECT_LT(share(), 0.9f);
    Frame();  // frame 11
    EXPECT_GE(share(), 0.9f);
    Tap(KeyCode::KeypadPlus);  // already at the narrowest
    EXPECT_EQ(fx->zoom(), 0);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(camera->fieldOfView, 40.0f, 1e-3f);
    // Two steps lead back from 0 to 2; the third must change nothing.
    Tap(KeyCode::KeypadMinus);
    Tap(KeyCode::KeypadMinus);
    Tap(KeyCode::KeypadMinus);
    EXPECT_EQ(fx->zoom(), 2);
}

TEST_F(FxViewerTest, AShortListFailsEachFrameWithAnErrorAndTheNextFrameTriesAgain) {
    Frame();
    fx->FX = 7;  // entry 28 and beyond are missing
    // Only the viewer's list shrinks, to entries 0 to 19; the effect objects themselves stay in
    // the world.
    fx->fxObject.resize(20);
    Log::ClearSink();
    Frame();
    Frame();
    std::size_t errors = 0;
    for (const auto& line : Log::Lines())
        if (line.level == LogLevel::Error && line.text.find("effect object 28") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 2u);
    // Effect 1 at intensity 0 is entry 4, which the short list still has, so the viewer must
    // recover without being set up again.
    fx->FX = 1;
    Frame();
    EXPECT_EQ(fx->nameFXTxt->text(), "Name  : Effect 4");
}

}  // namespace
