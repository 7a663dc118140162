// Where driver input comes from: keys, the gamepad, the device's tilt and the
// on-screen controls, touched through the event system as fingers would.
#include <vector>

#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_query.hpp"
#include "packages/vehicle_physics/touch_controls.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

// Compares field by field in the order of the brace lists below: steer, throttle, brake,
// handbrake. The checks don't stop at the first mismatch, so one failure shows all the fields that
// differ.
void ExpectInput(const DriverInput& got, const DriverInput& want) {
    EXPECT_FLOAT_EQ(got.steer, want.steer);
    EXPECT_FLOAT_EQ(got.throttle, want.throttle);
    EXPECT_FLOAT_EQ(got.brake, want.brake);
    EXPECT_EQ(got.handbrake, want.handbrake);
}

struct InputTest : VehicleTest {
    GameObject* canvas = nullptr;

    GameObject* Controls(MobileInputType type) {
        if (!canvas) {
            canvas = GameObject::Create("Canvas");
            canvas->AddComponent<ui::Canvas>();
        }
        GameObject* set = BuildControls(type, canvas);
        Frames(1);  // laid out
        return set;
    }
    glm::vec2 Centre(GameObject* set, const std::string& name) {
        Transform* t = set->transform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        auto c = t ? ui::ScreenCenterOf(t->gameObject()) : std::nullopt;
        return c.value_or(glm::vec2(-100.0f));
    }
    void Down(int finger, glm::vec2 p) {
        InputFeed::TouchDown(world, finger, ui::ToTopLeft(p));
        Frames(1);
    }
    void Move(int finger, glm::vec2 p) {
        InputFeed::TouchMove(world, finger, ui::ToTopLeft(p));
        Frames(1);
    }
    void Up(int finger, glm::vec2 p) {
        InputFeed::TouchUp(world, finger, ui::ToTopLeft(p));
        Frames(1);
    }
};

TEST_F(InputTest, ArrowsOrWasdDriveAndSpaceHoldsTheHandbrake) {
    struct Case {
        std::vector<KeyCode> keys;
        DriverInput want;
    };
    const Case cases[] = {
        {{KeyCode::UpArrow}, {0, 1, 0, false}},
        {{KeyCode::W}, {0, 1, 0, false}},
        {{KeyCode::DownArrow}, {0, -1, 0, false}},
        {{KeyCode::S}, {0, -1, 0, false}},
        {{KeyCode::UpArrow, KeyCode::DownArrow}, {0, -1, 0, false}},  // the brake wins
        {{KeyCode::LeftArrow}, {-1, 0, 0, false}},
        {{KeyCode::A}, {-1, 0, 0, false}},
        {{KeyCode::RightArrow}, {1, 0, 0, false}},
        {{KeyCode::D, KeyCode::W}, {1, 1, 0, false}},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0, 0, false}},
        {{KeyCode::Space}, {0, 0, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyName(c.keys.front()));
        for (KeyCode k : c.keys) InputFeed::KeyDown(world, k);
        Frames(1);
        ExpectInput(ReadKeyboard(), c.want);
        for (KeyCode k : c.keys) InputFeed::KeyUp(world, k);
        Frames(1);
        ExpectInput(ReadKeyboard(), {});
    }
}

TEST_F(InputTest, GamepadStickSteersTriggersDriveAndBrakeOnlyWhenConnected) {
    InputFeed::SetGamepadAxis(world, GamepadAxis::LeftX, -0.5f);
    InputFeed::SetGamepadAxis(world, GamepadAxis::RightTrigger, 0.8f);
    InputFeed::SetGamepadButton(world, GamepadButton::South, true);
    // Nothing counts from a device that is not a game controller.
    ExpectInput(ReadGamepad(), {});
    InputFeed::SetGamepadConnected(world, true);
    ExpectInput(ReadGamepad(), {-0.5f, 0.8f, 0.0f, true});
    InputFeed::SetGamepadAxis(world, GamepadAxis::RightTrigger, 0.0f);
    InputFeed::SetGamepadAxis(world, GamepadAxis::LeftTrigger, 0.6f);
    EXPECT_FLOAT_EQ(ReadGamepad().throttle, -0.6f);
}

TEST_F(InputTest, TiltSteersPastTheDeadZoneScaledBySensitivity) {
    struct Case {
        float dead, sensitivity, lean, steer;
    };
    for (Case c : {Case{0.05f, 2.5f, 0.04f, 0.0f}, Case{0.05f, 2.5f, 0.25f, 0.5f}, Case{0.05f, 2.5f, -0.25f, -0.5f},
                   Case{0.05f, 2.5f, 0.9f, 1.0f}, Case{0.1f, 5.0f, -0.2f, -0.5f}, Case{0.0f, 1.0f, 0.3f, 0.3f}}) {
        SCOPED_TRACE(c.lean);
        VehicleSettings::Current().tiltDeadZone = c.dead;
        VehicleSettings::Current().tiltSensitivity = c.sensitivity;
        InputFeed::SetAcceleration(world, {c.lean, 0.0f, -1.0f});
        EXPECT_NEAR(ReadMobile(MobileInputType::Tilt).steer, c.steer, 1e-5f);
    }
}

TEST_F(InputTest, TouchButtonsDriveWhileHeldEachByItsOwnFinger) {
    GameObject* set = Controls(MobileInputType::TouchButtons);
    Down(1, Centre(set, "SteerLeft"));
    Down(2, Centre(set, "Throttle"));
    ExpectInput(ReadMobile(MobileInputType::TouchButtons), {-1, 1, 0, false});
    // Only the steering finger lifts. The throttle must stay down, as it belongs to finger 2.
    Up(1, Centre(set, "SteerLeft"));
    ExpectInput(ReadMobile(MobileInputType::TouchButtons), {0, 1, 0, false});
    // With both pedals down the brake wins, and brakes-then-reverses.
    Down(3, Centre(set, "Brake"));
    // The throttle finger is still down here, so the next check covers both pedals and the
    // handbrake at once.
    Down(4, Centre(set, "Handbrake"));
    ExpectInput(ReadMobile(MobileInputType::TouchButtons), {0, -1, 0, true});
    Up(2, Centre(set, "Throttle"));
    Up(3, Centre(set, "Brake"));
    Up(4, Centre(set, "Handbrake"));
    ExpectInput(ReadMobile(MobileInputType::TouchButtons), {});
}

TEST_F(InputTest, OnlyTheChosenSchemeSteers) {
    GameObject* buttons = Controls(MobileInputType::TouchButtons);
    Down(1, Centre(buttons, "SteerRight"));
    InputFeed::SetAcceleration(world, {-0.5f, 0.0f, -0.8f});
    VehicleSettings::Current().mobileInputType = MobileInputType::TouchButtons;
    EXPECT_FLOAT_EQ(ReadPlayerInput().steer, 1.0f);
    VehicleSettings::Current().mobileInputType = MobileInputType::Tilt;
    EXPECT_FLOAT_EQ(ReadPlayerInput().steer, -1.0f);
    // A control set that is hidden lets go of everything it held.
    VehicleSettings::Current().mobileInputType = MobileInputType::TouchButtons;
    buttons->SetActive(false);
    EXPECT_FLOAT_EQ(ReadPlayerInput().steer, 0.0f);
    buttons->SetActive(true);
    EXPECT_FLOAT_EQ(ReadPlayerInput().steer, 0.0f);
}

TEST_F(InputTest, SteeringWheelTurnsWithTheFingerAndSpringsBack) {
    GameObject* set = Controls(MobileInputType::SteeringWheel);
    auto* wheel = set->transform().Find("SteeringWheel")->gameObject().GetComponent<SteeringWheelWidget>();
    glm::vec2 c = Centre(set, "SteeringWheel");
    // From twelve o'clock round to three: a quarter turn to the right.
    Down(1, c + glm::vec2(0, 100));
    // Ten degrees a step, so the wheel can add up small turns. Sine goes with x and cosine with y,
    // which makes the angle run clockwise from the top: step 9 ends at (100, 0), three o'clock.
    for (int i = 1; i <= 9; ++i) {
        float a = static_cast<float>(i) * 10.0f * Mathf::Deg2Rad;
        Move(1, c + 100.0f * glm::vec2(std::sin(a), std::cos(a)));
    }
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    // Steering is the share of the wheel's full travel, so a quarter turn gives less than full
    // lock whenever maximumAngle is above 90.
    EXPECT_NEAR(ReadMobile(MobileInputType::SteeringWheel).steer, 90.0f / wheel->maximumAngle, 0.01f);
    // A right turn is a negative rotation about z. DeltaAngle is used because the same pose may be
    // reported as 270 degrees instead of -90.
    EXPECT_NEAR(Mathf::DeltaAngle(wheel->transform().localEulerAngles().z, -90.0f), 0.0f, 0.5f);
    // On round past the stop: full lock and no further.
    for (int i = 10; i <= 40; ++i) {
        // Step 40 brings the finger to 400 degrees, past the top again after step 36. The wheel
        // has to stay at its stop there and not jump back as the finger's own angle wraps.
        float a = static_cast<float>(i) * 10.0f * Mathf::Deg2Rad;
        Move(1, c + 100.0f * glm::vec2(std::sin(a), std::cos(a)));
    }
    EXPECT_FLOAT_EQ(wheel->angle(), wheel->maximumAngle);
    EXPECT_FLOAT_EQ(ReadMobile(MobileInputType::SteeringWheel).steer, 1.0f);
    // The finger lifts at the bottom, away from its last position. The wheel must still return to
    // exactly 0 within the second.
    Up(1, c + glm::vec2(0, -100));
    Seconds(1.0);
    EXPECT_FLOAT_EQ(wheel->angle(), 0.0f);
    EXPECT_FLOAT_EQ(ReadMobile(MobileInputType::SteeringWheel).steer, 0.0f);
}

TEST_F(InputTest, JoystickSteersSidewaysDrivesUpAndBrakesDown) {
    GameObject* set = Controls(MobileInputType::Joystick);
    GameObject& base = set->transform().Find("Joystick")->gameObject();
    auto* stick = base.GetComponent<JoystickWidget>();
    glm::vec2 c = Centre(set, "Joystick");
    float radius = 0.5f * ui::RectTransform::Of(base).rect().width;
    Down(1, c);
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(*stick->knob).drawScale(), stick->heldScale);
    // A nudge inside the dead zone reads as centred.
    Move(1, c + glm::vec2(radius * 0.05f, 0));
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
    // Pulled down and right, past the rim: the knob stops at the rim.
    Move(1, c + glm::vec2(radius, -radius) * 2.0f);
    DriverInput in = ReadMobile(MobileInputType::Joystick);
    EXPECT_NEAR(in.steer, std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(in.throttle, -std::sqrt(0.5f), 0.01f);
    glm::vec2 knob = ui::RectTransform::Of(*stick->knob).anchoredPosition();
    EXPECT_NEAR(glm::length(knob), radius, 0.5f);
    Up(1, c);
    ExpectInput(ReadMobile(MobileInputType::Joystick), {});
    EXPECT_EQ(ui::RectTransform::Of(*stick->knob).anchoredPosition(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(*stick->knob).drawScale(), 1.0f);
}

// Let go, the on-screen wheel and stick show how the vehicle steers, whoever
// steers it: the keys, a script or autopilot; a finger on the wheel wins.
TEST_F(InputTest, TheWheelAndTheStickShowTheVehiclesSteeringFromAnySource) {
    Ground();
    VehicleController* car = Spawn(0, {0, 0, 0}, glm::quat(1, 0, 0, 0), "car1");
    GameObject* set = Controls(MobileInputType::SteeringWheel);
    auto* wheel = set->transform().Find("SteeringWheel")->gameObject().GetComponent<SteeringWheelWidget>();
    auto shown = [&] { return wheel->shownAngle() / wheel->maximumAngle; };
    auto turned = [&] { return Mathf::DeltaAngle(-wheel->transform().localEulerAngles().z, wheel->shownAngle()); };
    Seconds(0.5);
    // By the keys.
    car->inputSource = InputSource::Player;
    InputFeed::KeyDown(world, KeyCode::LeftArrow);
    Seconds(0.5);
    EXPECT_NEAR(car->steerShare(), -1.0f, 1e-5f);
    EXPECT_NEAR(shown(), -1.0f, 1e-5f);
    EXPECT_NEAR(turned(), 0.0f, 1e-3f);  // and the picture is turned so
    // The input itself stays the keys': the picture shows, it does not steer.
    EXPECT_EQ(ReadMobile(MobileInputType::SteeringWheel).steer, 0.0f);
    InputFeed::KeyUp(world, KeyCode::LeftArrow);
    // By a script, as the autopilot steers.
    car->inputSource = InputSource::External;
    Drive(car, 0.0f, 0.5f);
    Seconds(0.5);
    EXPECT_NEAR(shown(), 0.5f, 1e-5f);
    // A finger on the wheel: it shows the finger's turn.
    const glm::vec2 c = Centre(set, "SteeringWheel");
    Down(1, c + glm::vec2(0, 100));
    Move(1, c + glm::vec2(-100, 0));  // a quarter turn to the left
    EXPECT_NEAR(shown(), -90.0f / wheel->maximumAngle, 1e-3f);
    Up(1, c + glm::vec2(-100, 0));

    // The stick's knob leans as the vehicle steers.
    Destroy(set);
    set = Controls(MobileInputType::Joystick);
    GameObject& base = set->transform().Find("Joystick")->gameObject();
    auto* stick = base.GetComponent<JoystickWidget>();
    const float radius = 0.5f * ui::RectTransform::Of(base).rect().width;
    Drive(car, 0.0f, -0.5f);
    Seconds(0.5);
    EXPECT_NEAR(ui::RectTransform::Of(*stick->knob).anchoredPosition().x, -0.5f * radius, 0.01f);
    EXPECT_EQ(ReadMobile(MobileInputType::Joystick).steer, 0.0f);
}

TEST_F(InputTest, OnlyTheActivePlayerVehicleListensToThePlayer) {
    Ground();
    VehicleController* first = Spawn(0, {-5, 0, 0}, glm::quat(1, 0, 0, 0), "car1");
    VehicleController* second = Spawn(2, {5, 0, 0}, glm::quat(1, 0, 0, 0), "car2");
    first->inputSource = second->inputSource = InputSource::Player;
    Frames(1);
    ASSERT_EQ(VehicleController::ActivePlayer(), second);
    InputFeed::KeyDown(world, KeyCode::UpArrow);
    Frames(1);
    EXPECT_FLOAT_EQ(second->input.throttle, 1.0f);
    EXPECT_FLOAT_EQ(first->input.throttle, 0.0f);
    // Held by a script, it keeps what was written whatever the keys say.
    second->inputSource = InputSource::External;
    second->input = DriverInput{0.5f, -0.25f, 0.0f, false};
    Frames(3);
    ExpectInput(second->input, {0.5f, -0.25f, 0.0f, false});
    // The other vehicle takes over once this one is put away.
    second->gameObject().SetActive(false);
    EXPECT_EQ(VehicleController::ActivePlayer(), first);
    Frames(1);
    EXPECT_FLOAT_EQ(first->input.throttle, 1.0f);
    first->gameObject().SetActive(false);
    EXPECT_EQ(VehicleController::ActivePlayer(), nullptr);
}

// Each way of driving: how to drive on, how to brake, how to let go.
struct Scheme {
    // Serves as the test's name suffix too, so it must be unique and made of letters and digits.
    // "Keyboard" also tells the test to build no controls.
    const char* name;
    MobileInputType type;
    const char* gas;    // control to hold for throttle, or null for keys / the stick
    const char* brake;  // likewise
};

// GoogleTest finds this by argument type and prints the name in failures in place of the raw bytes
// of the struct.
void PrintTo(const Scheme& s, std::ostream* os) { *os << s.name; }

struct SchemeTest : InputTest, ::testing::WithParamInterface<Scheme> {};

TEST_P(SchemeTest, CanDriveBrakeToAStopAndReverse) {
    const Scheme& s = GetParam();
    Ground();
    VehicleSettings::Current().mobileInputType = s.type;
    VehicleController* car = Spawn(2, {0, 0, 0}, glm::quat(1, 0, 0, 0), "car1");
    car->inputSource = InputSource::Player;
    GameObject* set = std::string(s.name) == "Keyboard" ? nullptr : Controls(s.type);
    Seconds(0.5);

    auto hold = [&](const char* control, bool keyForward, glm::vec2 stick) {
        if (!set) {
            InputFeed::KeyDown(world, keyForward ? KeyCode::UpArrow : KeyCode::DownArrow);
            Frames(1);
            return std::function<void()>([this, keyForward] {
                InputFeed::KeyUp(world, keyForward ? KeyCode::UpArrow : KeyCode::DownArrow);
                Frames(1);
            });
        }
        glm::vec2 at = control ? Centre(set, control) : Centre(set, "Joystick");
        Down(1, at);
        if (!control) Move(1, at + stick);
        Frames(1);  // the controls hear the finger after the vehicle has read them this frame
        return std::function<void()>([this, at] {
            Up(1, at);
            Frames(1);
        });
    };

    auto letGo = hold(s.gas, true, {0, 200});
    EXPECT_GT(car->input.throttle, 0.9f);
    UntilKmh(car, 25.0f, 8.0);
    EXPECT_GE(GroundKmh(car), 25.0f);
    letGo();
    letGo = hold(s.brake, false, {0, -200});
    EXPECT_LT(car->input.throttle, -0.9f);
    // Down to a stop first, then backwards.
    int frames = 0;
    while (car->speed() > 0.2f && frames < 300) {
        Frames(1);
        ++frames;
    }
    EXPECT_LT(frames, 200);
    Seconds(3.0);
    EXPECT_LT(car->speed(), -1.0f);
    letGo();
    EXPECT_FLOAT_EQ(car->input.throttle, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeTest,
                         ::testing::Values(Scheme{"Keyboard", MobileInputType::TouchButtons, nullptr, nullptr},
                                           Scheme{"TouchButtons", MobileInputType::TouchButtons, "Throttle", "Brake"},
                                           Scheme{"Tilt", MobileInputType::Tilt, "Throttle", "Brake"},
                                           Scheme{"SteeringWheel", MobileInputType::SteeringWheel, "Throttle", "Brake"},
                                           Scheme{"Joystick", MobileInputType::Joystick, nullptr, nullptr}),
                         [](const ::testing::TestParamInfo<Scheme>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vehicletest
