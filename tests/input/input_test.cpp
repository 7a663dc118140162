/*
 * Feeds raw key, touch, mouse and gamepad events into InputFeed, advances the world one frame, and
 * reads the outcome through Input. Events take effect at the next frame, so each check follows a
 * Frame() call. The feed is static and shared between tests, so each setup resets it first.
 * Positions go in with y measured from the top and come out measured from the bottom: 20 on a
 * 720-high screen reads as 700.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/input/input.hpp"

using namespace engine;

namespace {

struct InputTest : ::testing::Test {
    World world;
    InputSystem input;
    // The screen size is set explicitly because the expected positions depend on its height.
    InputTest() {
        InputFeed::Reset();
        InputFeed::SetScreenSize({1280, 720});
        world.AddSystem(&input);
    }
    void Frame() {
        static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60.0);
        world.Frame();
    }
};

// Down and up are edges that hold for one frame, while GetKey follows the state. No event is fed
// before the second and fourth frames, so those show the edges expiring by themselves.
TEST_F(InputTest, KeyEdgesLastOneFrameAndHoldBetween) {
    InputFeed::KeyDown(KeyCode::KeypadPlus);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::KeypadPlus));
    EXPECT_TRUE(Input::GetKey(KeyCode::KeypadPlus));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::KeypadPlus));
    EXPECT_TRUE(Input::GetKey(KeyCode::KeypadPlus));
    InputFeed::KeyUp(KeyCode::KeypadPlus);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::KeypadPlus));
    EXPECT_FALSE(Input::GetKey(KeyCode::KeypadPlus));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::KeypadPlus));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    for (KeyCode k : {KeyCode::A, KeyCode::Escape, KeyCode::UpArrow, KeyCode::KeypadMinus, KeyCode::F1})
        EXPECT_EQ(KeyFromName(KeyName(k)), k);
    // An unknown name gives None, so callers can tell it from a real key.
    EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);
}

// A tap shorter than a frame must still be seen as a touch that began, then ended.
TEST_F(InputTest, QuickTapIsSeenForAFrameBeforeItEnds) {
    InputFeed::TouchDown(3, {100, 20});
    InputFeed::TouchUp(3, {100, 20});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Screen positions have their origin at the bottom-left.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 700));
    // Nothing new is fed here: the release from before the first frame was held back and is
    // reported now.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchMovesAccumulateDeltaAndGoStationary) {
    InputFeed::TouchDown(1, {10, 10});
    Frame();
    InputFeed::TouchMove(1, {20, 10});
    InputFeed::TouchMove(1, {30, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Two moves in one frame add up: x goes from 10 to 30, giving 20. y falls from 10 to 5 as fed,
    // which is upward, so the delta is +5.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 5));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
}

// The mouse stands in for a touch with finger id 0, but gives way as soon as a real finger
// arrives.
TEST_F(InputTest, MousePlaysFingerZeroOnlyWhileNoFingerIsDown) {
    InputFeed::MouseMove({50, 60});
    InputFeed::MouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 660));
    InputFeed::TouchDown(5, {1, 1});
    Frame();
    // Still one touch, not two: finger 5 replaces the mouse's touch although the button is still
    // held.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    // Several frames follow because a released touch first reports its end and only then leaves
    // the list.
    InputFeed::ReleaseAll();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace

// Driving by keys or pad hides the pointer until the mouse moves; outside a
// drive nothing hides it.
TEST_F(InputTest, KeysAndPadsHideThePointerWhileAskedAndTheMouseBringsItBack) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    // The steps share state and must run in this order. The arrow key is never released, so its
    // second press arrives for a key already held and must still hide the pointer. The stick
    // values show that a drift of 0.1 is ignored while a push of 0.9 counts, in the negative
    // direction too.
    const std::vector<Step> steps = {
        {"a key outside a drive", [] { InputFeed::KeyDown(KeyCode::UpArrow); }, true},
        {"driving starts", [] { Input::set_cursorHidesOnKeys(true); }, true},
        {"a key", [] { InputFeed::KeyDown(KeyCode::UpArrow); }, false},
        {"the mouse moves", [] { InputFeed::MouseMove({10, 10}); }, true},
        {"a stick at rest drifting", [] { InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 0.1f); }, true},
        {"a stick pushed", [] { InputFeed::SetGamepadAxis(GamepadAxis::LeftX, -0.9f); }, false},
        {"a click", [] { InputFeed::MouseButton(0, true); InputFeed::MouseMove({12, 10}); }, true},
        {"a pad button", [] { InputFeed::SetGamepadButton(GamepadButton::South, true); }, false},
        {"the drive ends", [] { Input::set_cursorHidesOnKeys(false); }, true},
        {"the game hides it itself", [] { Input::set_cursorVisible(false); }, false},
    };
    for (const Step& s : steps) {
        s.act();
        Frame();
        EXPECT_EQ(Input::cursorShown(), s.shown) << s.what;
    }
    // The last step left the pointer hidden in static state; this puts it back for later tests.
    Input::set_cursorVisible(true);
}

// On a high-DPI screen the window has fewer points than the framebuffer has
// pixels; the mouse must land on the pixel under it.
TEST_F(InputTest, MouseMapsFromWindowPointsToFramebufferPixels) {
    // The framebuffer has twice the window's size each way, so point (640, 180) is pixel (1280,
    // 360) from the top, or y = 1080 from the bottom. Both sizes are set before the event is fed.
    InputFeed::SetScreenSize({2560, 1440});
    InputFeed::SetWindowSize({1280, 720});
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640;
    e.motion.y = 180;
    InputFeed::HandleSdlEvent(e);
    Frame();
    EXPECT_EQ(Input::mousePosition(), glm::vec2(1280, 1440 - 360));
    // A window whose points are its pixels maps one to one.
    InputFeed::SetScreenSize({1280, 720});
    InputFeed::SetWindowSize({1280, 720});
    // The same event again; only the sizes changed, so any difference in the result comes from the
    // scaling.
    InputFeed::HandleSdlEvent(e);
    Frame();
    EXPECT_EQ(Input::mousePosition(), glm::vec2(640, 720 - 180));
}

// A gamepad button tapped between two frames still shows its press; a held
// one presses once; names round-trip as scripts write them.
TEST(GamepadButtonTest, EdgesCatchQuickTapsAndHeldButtonsPressOnce) {
    World world;
    InputSystem input;
    InputFeed::Reset();
    world.AddSystem(&input);
    auto frame = [&] {
        static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60.0);
        world.Frame();
    };
    // Pressed and released before any frame: both edges must show in the same frame, while the
    // held state is already false. A quick touch, by contrast, is spread over two frames.
    InputFeed::SetGamepadButton(GamepadButton::South, true);
    InputFeed::SetGamepadButton(GamepadButton::South, false);
    frame();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South));

    InputFeed::SetGamepadButton(GamepadButton::DPadLeft, true);
    frame();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::DPadLeft));
    InputFeed::SetGamepadButton(GamepadButton::DPadLeft, true);  // no change: no new press
    frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::DPadLeft));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::DPadLeft));
    // Letting everything go (focus lost) presses nothing.
    InputFeed::ReleaseAll();
    frame();
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::DPadLeft));
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::DPadLeft));

    for (GamepadButton b : {GamepadButton::South, GamepadButton::East, GamepadButton::Start, GamepadButton::DPadUp})
        EXPECT_EQ(GamepadButtonFromName(GamepadButtonName(b)), b);
    // Lookup accepts only the exact names, and Count stands for no match.
    EXPECT_EQ(GamepadButtonFromName("a"), GamepadButton::Count);
    // Locals are destroyed in reverse order, input before world, so the system is detached while
    // both still exist.
    world.RemoveSystem(&input);
}
