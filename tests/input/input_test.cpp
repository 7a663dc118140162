/*
 * Feeds raw events through InputFeed, moves the clock on by a frame and checks what Input then
 * reports for keys, touches, the mouse, gamepads and the pointer. Most tests share a fixture that
 * holds a world and its InputSystem. Events fed between two frames show in the next one, so these
 * checks come after a Frame(). Presses and releases last one frame while held state stays until
 * let go, which makes the number of frames between checks matter. Key labels are read straight
 * away, without a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/input/input.hpp"

using namespace engine;

namespace {

struct InputTest : ::testing::Test {
    World world;
    InputSystem input;
    InputTest() {
        // The expected heights below rest on this 720: fed points count y from the top and Input
        // reports it from the bottom, so y becomes 720 - y.
        InputFeed::SetScreenSize(world, {1280, 720});
        world.AddSystem(&input);
    }
    void Frame() {
        static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60.0);
        world.Frame();
    }
};

// One press and one release over four frames: pressed and held, held, released, nothing.
TEST_F(InputTest, KeyEdgesLastOneFrameAndHoldBetween) {
    InputFeed::KeyDown(world, KeyCode::KeypadPlus);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::KeypadPlus));
    EXPECT_TRUE(Input::GetKey(KeyCode::KeypadPlus));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::KeypadPlus));
    EXPECT_TRUE(Input::GetKey(KeyCode::KeypadPlus));
    InputFeed::KeyUp(world, KeyCode::KeypadPlus);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::KeypadPlus));
    EXPECT_FALSE(Input::GetKey(KeyCode::KeypadPlus));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::KeypadPlus));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    for (KeyCode k : {KeyCode::A, KeyCode::Escape, KeyCode::UpArrow, KeyCode::KeypadMinus, KeyCode::F1})
        EXPECT_EQ(KeyFromName(KeyName(k)), k);
    // An unknown name gives None rather than failing.
    EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);
}

// A tap shorter than a frame must still be seen as a touch that began, then ended.
TEST_F(InputTest, QuickTapIsSeenForAFrameBeforeItEnds) {
    // Both events arrive before the same frame, yet the end is kept back for the next one: Began,
    // then Ended, then no touch. The fed y of 20 is reported as 720 - 20 = 700.
    InputFeed::TouchDown(world, 3, {100, 20});
    InputFeed::TouchUp(world, 3, {100, 20});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Screen positions have their origin at the bottom-left.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 700));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchMovesAccumulateDeltaAndGoStationary) {
    InputFeed::TouchDown(world, 1, {10, 10});
    Frame();
    InputFeed::TouchMove(world, 1, {20, 10});
    InputFeed::TouchMove(world, 1, {30, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Both moves of the frame count together, from (10, 10) to (30, 5). Upward is positive once y
    // is flipped, from 710 to 715, hence (20, 5) and not (20, -5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 5));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
}

TEST_F(InputTest, MousePlaysFingerZeroOnlyWhileNoFingerIsDown) {
    InputFeed::MouseMove(world, {50, 60});
    InputFeed::MouseButton(world, 0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 660));
    // The mouse button is still down here, but a real finger takes over: one touch is reported,
    // finger 5, and the mouse's finger 0 is gone.
    InputFeed::TouchDown(world, 5, {1, 1});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    // Lets go of the mouse button and the finger together. The frames after it give the touch time
    // to be reported as ended and then disappear.
    InputFeed::ReleaseAll(world);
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
    // The steps build on one another and nothing is released in between. UpArrow is still down
    // when it is pressed again, and that press hides the pointer. The stick stays at -0.9 through
    // the click, so a stick merely held does not hide it again. A drift of 0.1 does not count as a
    // push, 0.9 does.
    const std::vector<Step> steps = {
        {"a key outside a drive", [this] { InputFeed::KeyDown(world, KeyCode::UpArrow); }, true},
        {"driving starts", [this] { Input::set_cursorHidesOnKeys(true); }, true},
        {"a key", [this] { InputFeed::KeyDown(world, KeyCode::UpArrow); }, false},
        {"the mouse moves", [this] { InputFeed::MouseMove(world, {10, 10}); }, true},
        {"a stick at rest drifting", [this] { InputFeed::SetGamepadAxis(world, GamepadAxis::LeftX, 0.1f); }, true},
        {"a stick pushed", [this] { InputFeed::SetGamepadAxis(world, GamepadAxis::LeftX, -0.9f); }, false},
        {"a click", [this] { InputFeed::MouseButton(world, 0, true); InputFeed::MouseMove(world, {12, 10}); }, true},
        {"a pad button", [this] { InputFeed::SetGamepadButton(world, GamepadButton::South, true); }, false},
        {"the drive ends", [this] { Input::set_cursorHidesOnKeys(false); }, true},
        {"the game hides it itself", [this] { Input::set_cursorVisible(false); }, false},
    };
    for (const Step& s : steps) {
        s.act();
        Frame();
        EXPECT_EQ(Input::cursorShown(), s.shown) << s.what;
    }
    Input::set_cursorVisible(true);
}

// On a high-DPI screen the window has fewer points than the framebuffer has
// pixels; the mouse must land on the pixel under it.
TEST_F(InputTest, MouseMapsFromWindowPointsToFramebufferPixels) {
    InputFeed::SetScreenSize(world, {2560, 1440});
    InputFeed::SetWindowSize(world, {1280, 720});
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640;
    e.motion.y = 180;
    InputFeed::HandleSdlEvent(world, e);
    Frame();
    // The framebuffer has two pixels to each window point, so (640, 180) becomes (1280, 360), and
    // 360 from the top is 1080 from the bottom.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(1280, 1440 - 360));
    // A window whose points are its pixels maps one to one.
    InputFeed::SetScreenSize(world, {1280, 720});
    InputFeed::SetWindowSize(world, {1280, 720});
    // The same event again, now at one pixel to a point: (640, 180) stays as it is and reads as
    // 540 from the bottom.
    InputFeed::HandleSdlEvent(world, e);
    Frame();
    EXPECT_EQ(Input::mousePosition(), glm::vec2(640, 720 - 180));
}

// A gamepad button tapped between two frames still shows its press; a held
// one presses once; names round-trip as scripts write them.
TEST(GamepadButtonTest, EdgesCatchQuickTapsAndHeldButtonsPressOnce) {
    World world;
    InputSystem input;
    world.AddSystem(&input);
    auto frame = [&] {
        static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60.0);
        world.Frame();
    };
    InputFeed::SetGamepadButton(world, GamepadButton::South, true);
    InputFeed::SetGamepadButton(world, GamepadButton::South, false);
    frame();
    // Unlike a quick touch, which is spread over two frames, a tapped button shows its press and
    // its release in the same frame and is not held in it.
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South));

    InputFeed::SetGamepadButton(world, GamepadButton::DPadLeft, true);
    frame();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::DPadLeft));
    InputFeed::SetGamepadButton(world, GamepadButton::DPadLeft, true);  // no change: no new press
    frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::DPadLeft));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::DPadLeft));
    // Letting everything go (focus lost) presses nothing.
    InputFeed::ReleaseAll(world);
    frame();
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::DPadLeft));
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::DPadLeft));

    for (GamepadButton b : {GamepadButton::South, GamepadButton::East, GamepadButton::Start, GamepadButton::DPadUp})
        EXPECT_EQ(GamepadButtonFromName(GamepadButtonName(b)), b);
    // Count stands for no such button. Names are matched by case or spelling, so this one finds
    // none.
    EXPECT_EQ(GamepadButtonFromName("a"), GamepadButton::Count);
    world.RemoveSystem(&input);
}

// Pads as the host reports them, by number: several play at once, and one
// pulled out takes only what it held with it.
TEST_F(InputTest, TwoPadsPlayTogetherAndOnePulledOutLeavesTheOther) {
    // Pad numbers with gaps, not starting at 0, so that using them as positions in a list would
    // not pass.
    constexpr int kFirst = 3, kSecond = 7;
    InputFeed::GamepadAdded(world, kFirst);
    InputFeed::GamepadAdded(world, kSecond);
    // On a shared axis the value furthest from rest wins, whatever its sign: 0.6 beats -0.3, and
    // they are not added up to 0.3.
    InputFeed::SetGamepadAxis(world, kFirst, GamepadAxis::LeftX, -0.3f);
    InputFeed::SetGamepadAxis(world, kSecond, GamepadAxis::LeftX, 0.6f);
    InputFeed::SetGamepadButton(world, kFirst, GamepadButton::South, true);
    InputFeed::SetGamepadButton(world, kSecond, GamepadButton::South, true);
    InputFeed::SetGamepadButton(world, kFirst, GamepadButton::North, true);
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 2);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.6f);  // the one pushed further
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));

    // What one change of pads must leave behind: the pad count, the steering, and whether South
    // and North are held or were released in that frame.
    struct Step {
        const char* what;
        std::function<void()> act;
        int pads;
        float steer;
        bool southHeld, southUp, northHeld, northUp;
    };
    // Each step starts from what the last one left. With the second pad out, steering falls back
    // to the first's -0.3 and South stays held by it, with no release. When the second returns it
    // brings nothing it held before, so pulling out the first drops steering to 0 and releases
    // both South and North.
    const std::vector<Step> steps = {
        {"the second pulled out", [&] { InputFeed::GamepadRemoved(world, kSecond); }, 1, -0.3f, true, false, true, false},
        {"pulled out again: nothing", [&] { InputFeed::GamepadRemoved(world, kSecond); }, 1, -0.3f, true, false, true,
         false},
        {"it comes back", [&] { InputFeed::GamepadAdded(world, kSecond); }, 2, -0.3f, true, false, true, false},
        {"the first pulled out", [&] { InputFeed::GamepadRemoved(world, kFirst); }, 1, 0.0f, false, true, false, true},
        {"the last pulled out", [&] { InputFeed::GamepadRemoved(world, kSecond); }, 0, 0.0f, false, false, false,
         false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        Frame();
        EXPECT_EQ(Input::gamepadCount(), s.pads);
        EXPECT_EQ(Input::gamepadConnected(), s.pads > 0);
        EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), s.steer);
        EXPECT_EQ(Input::GetGamepadButton(GamepadButton::South), s.southHeld);
        EXPECT_EQ(Input::GetGamepadButtonUp(GamepadButton::South), s.southUp);
        EXPECT_EQ(Input::GetGamepadButton(GamepadButton::North), s.northHeld);
        EXPECT_EQ(Input::GetGamepadButtonUp(GamepadButton::North), s.northUp);
        // Pads coming and going may release a button but must never look like a press.
        EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South));
    }
}

// A button two pads hold is let go when the last of them lets it go; each
// press on either is a press.
TEST_F(InputTest, AButtonTwoPadsHoldIsReleasedByTheLastOfThem) {
    InputFeed::GamepadAdded(world, 1);
    InputFeed::GamepadAdded(world, 2);
    // Pad 2 presses while pad 1 already holds the button, and that is still a new press. Pad 1
    // letting go changes nothing that can be seen; the release comes with pad 2.
    struct Step {
        int pad;
        bool down;
        bool held, pressed, released;
    };
    for (const Step& s : {Step{1, true, true, true, false}, Step{2, true, true, true, false},
                          Step{1, false, true, false, false}, Step{2, false, false, false, true}}) {
        SCOPED_TRACE(std::to_string(s.pad) + (s.down ? " down" : " up"));
        InputFeed::SetGamepadButton(world, s.pad, GamepadButton::East, s.down);
        Frame();
        EXPECT_EQ(Input::GetGamepadButton(GamepadButton::East), s.held);
        EXPECT_EQ(Input::GetGamepadButtonDown(GamepadButton::East), s.pressed);
        EXPECT_EQ(Input::GetGamepadButtonUp(GamepadButton::East), s.released);
    }
}

// Keys are read by where they are: on a French, German or Dvorak board the
// keys under the left hand are the same KeyCodes whatever they type.
TEST_F(InputTest, KeysAreReadByWhereTheyAreWhateverTheyType) {
    // One key press as SDL reports it: what the layout types, where the key sits, and the KeyCode
    // expected. On AZERTY the key at W's place types z and must read as W. The last row is the
    // back key, which reads as Escape.
    struct Case {
        const char* layout;
        SDL_Keycode typed;
        SDL_Scancode at;
        KeyCode key;
    };
    for (const Case& c : {Case{"AZERTY", SDLK_z, SDL_SCANCODE_W, KeyCode::W},
                          Case{"AZERTY", SDLK_q, SDL_SCANCODE_A, KeyCode::A},
                          Case{"AZERTY", SDLK_a, SDL_SCANCODE_Q, KeyCode::Q},
                          Case{"QWERTZ", SDLK_y, SDL_SCANCODE_Z, KeyCode::Z},
                          Case{"Dvorak", SDLK_COMMA, SDL_SCANCODE_W, KeyCode::W},
                          Case{"Dvorak", SDLK_o, SDL_SCANCODE_S, KeyCode::S},
                          Case{"any", SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, KeyCode::Escape}}) {
        SCOPED_TRACE(std::string(c.layout) + " " + SDL_GetKeyName(c.typed));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.typed;
        e.key.keysym.scancode = c.at;
        InputFeed::HandleSdlEvent(world, e);
        Frame();
        EXPECT_TRUE(Input::GetKey(c.key));
        // No other key may be down as well: typing z at W's place must not also press Z. The loop
        // starts at 1, past None, and Count ends it.
        for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
            auto other = static_cast<KeyCode>(k);
            if (other != c.key) {
                EXPECT_FALSE(Input::GetKey(other)) << KeyName(other);
            }
        }
        // The event is used again with the same place, so the release reaches the key that was
        // pressed and the next row starts with nothing held.
        e.type = SDL_KEYUP;
        InputFeed::HandleSdlEvent(world, e);
        Frame();
        EXPECT_FALSE(Input::GetKey(c.key));
    }
}

// Every key has a name that reads back, a place of its own and a label; the
// layout's labels stand in for the US ones until they are reset.
TEST_F(InputTest, EveryKeyHasANameAPlaceAndALabel) {
    std::vector<int> places;
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
        EXPECT_NE(SdlScancode(key), SDL_SCANCODE_UNKNOWN) << KeyName(key);
        EXPECT_FALSE(Input::KeyLabel(key).empty()) << KeyName(key);
        places.push_back(SdlScancode(key));
    }
    std::sort(places.begin(), places.end());
    // Sorting puts equal places side by side, so finding no equal neighbours means that no two
    // keys share one.
    EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
    EXPECT_EQ(Input::KeyLabel(KeyCode::W), "W");
    EXPECT_EQ(Input::KeyLabel(KeyCode::UpArrow), "Up");
    InputFeed::SetKeyLabel(world, KeyCode::W, "Z");
    EXPECT_EQ(Input::KeyLabel(KeyCode::W), "Z");
    // Labels, unlike names, need not be unique: with W relabelled, two keys read "Z" until the
    // reset.
    EXPECT_EQ(Input::KeyLabel(KeyCode::Z), "Z");
    InputFeed::ResetKeyLabels(world);
    EXPECT_EQ(Input::KeyLabel(KeyCode::W), "W");
}
