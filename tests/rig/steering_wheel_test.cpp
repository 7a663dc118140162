// The play screen's steering wheel: turned by a finger round its centre,
// clamped, springing back in game time, idle outside the play scene, and
// steering the vehicle package's wheel scheme.
#include <cmath>

#include "engine/ui/event_trigger.hpp"
#include "play_fixture.hpp"

namespace rigtest {
namespace {

// A point `radius` pixels from `c` at `clock` o'clock (12 straight up, 3 to the right).
glm::vec2 At(glm::vec2 c, float clock, float radius = 30.0f) {
    const float a = clock / 12.0f * 2.0f * kPi;
    return c + radius * glm::vec2(std::sin(a), std::cos(a));
}

ui::PointerEventData Event(glm::vec2 p) {
    ui::PointerEventData e;
    e.position = p;
    return e;
}

TEST_F(PlayTest, SetUpAppendsPressDragAndReleaseAndTakesTheCentreOnce) {
    Load("PlayScene");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->steeringWheelGraphic->gameObject().name(), "steeringWheelGraphic");
    auto* trigger = wheel->steeringWheelGraphic->gameObject().GetComponent<ui::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->triggers.size(), 3u);
    EXPECT_EQ(trigger->triggers[0].eventID, ui::EventTriggerType::PointerDown);
    EXPECT_EQ(trigger->triggers[1].eventID, ui::EventTriggerType::Drag);
    EXPECT_EQ(trigger->triggers[2].eventID, ui::EventTriggerType::PointerUp);
    const glm::vec2 c = ui::ScreenCenterOf(wheel->steeringWheelGraphic->gameObject()).value();
    EXPECT_NEAR(wheel->centre().x, c.x, 0.01f);
    EXPECT_NEAR(wheel->centre().y, c.y, 0.01f);
    // Moving the image later does not move the centre.
    Image().set_anchoredPosition(Image().anchoredPosition() + glm::vec2(100, 0));
    Frames(2);
    EXPECT_NEAR(wheel->centre().x, c.x, 0.01f);
}

TEST_F(PlayTest, AFingerFromTwelveToThreeTurnsItNinetyAndSteersTheVehicle) {
    VehicleSettings::Current().mobileInputType = MobileInputType::SteeringWheel;
    Load("PlayScene");
    const glm::vec2 c = wheel->centre();
    Down(At(c, 12));
    for (float clock = 0.5f; clock <= 3.0f; clock += 0.5f) Move(At(c, clock));
    EXPECT_NEAR(wheel->angle(), 90.0f, 1e-3f);
    EXPECT_NEAR(wheel->GetClampedValue(), 0.45f, 1e-5f);
    Frames(1);  // pointer events come after the updates: the image shows them the next frame
    EXPECT_NEAR(Mathf::DeltaAngle(ImageTurn(), -90.0f), 0.0f, 1e-3f);
    // The picture on it turns along: the mark on the rim's top has come round to three o'clock.
    auto* mark = wheel->steeringWheelGraphic->transform().Find("Mark");
    ASSERT_NE(mark, nullptr);
    const glm::vec2 m = ui::ScreenCenterOf(mark->gameObject()).value() - c;
    EXPECT_GT(m.x, 50.0f);
    EXPECT_NEAR(m.y, 0.0f, 1.0f);
    // The package's wheel scheme steers by it; its own widget takes no touches.
    EXPECT_NEAR(ReadMobile(MobileInputType::SteeringWheel).steer, 0.45f, 1e-5f);
    auto* widget = wheel->steeringWheelGraphic->gameObject().GetComponent<SteeringWheelWidget>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->angle(), 0.0f);
    Up(At(c, 3));
    EXPECT_FLOAT_EQ(wheel->angle(), 90.0f);
    Frames(1);
    EXPECT_NEAR(wheel->angle(), 90.0f - 400.0f * 0.02f, 1e-3f);  // released: one frame of return
}

TEST_F(PlayTest, DragsTurnByTheFingersAngleWithTheDeadCircleAndTheClamp) {
    struct Step {
        glm::vec2 offset;  // from the centre
        float angle;       // the wheel's angle after it
    };
    struct Case {
        const char* what;
        glm::vec2 press;
        std::vector<Step> drags;
    };
    const auto clock = [](float h, float r = 30.0f) { return At({0, 0}, h, r); };
    const Case cases[] = {
        {"round the right half to six, then into the left half up to the clamp",
         clock(12),
         {{clock(3), 90.0f}, {clock(5), 150.0f}, {{0.001f, -30.0f}, 180.0f}, {clock(7), 200.0f}, {clock(9), 200.0f}}},
        {"within 20 pixels: no turn, but the finger's angle is kept",
         clock(12),
         {{clock(3, 10.0f), 0.0f}, {{0.001f, -30.0f}, 90.0f}}},
        {"the centre itself counts as straight up",
         {0, 0},
         {{clock(3), 90.0f}}},
        {"anticlockwise on the left half turns left",
         clock(12),
         {{clock(9), -90.0f}, {clock(7), -150.0f}}},
    };
    Load("PlayScene");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("PlayScene");  // a fresh wheel at 0
        const glm::vec2 o = wheel->centre();
        auto press = Event(o + c.press);
        wheel->PressEvent(press);
        for (const Step& s : c.drags) {
            auto drag = Event(o + s.offset);
            wheel->DragEvent(drag);
            EXPECT_NEAR(wheel->angle(), s.angle, 1e-2f);
        }
    }
}

TEST_F(PlayTest, ReleasedAtTheClampItReturnsInHalfASecondOfGameTime) {
    Load("PlayScene");
    const glm::vec2 o = wheel->centre();
    auto press = Event(At(o, 12));
    wheel->PressEvent(press);
    for (float h : {3.0f, 5.0f, 5.999f, 7.0f}) {
        auto drag = Event(At(o, h));
        wheel->DragEvent(drag);
    }
    auto release = Event(At(o, 7.0f));
    wheel->ReleaseEvent(release);
    ASSERT_FLOAT_EQ(wheel->angle(), 200.0f);
    Frames(24);  // 0.48 s at 400 degrees a second
    EXPECT_NEAR(wheel->angle(), 8.0f, 1e-3f);
    Frames(1);
    EXPECT_EQ(wheel->angle(), 0.0f);  // the last step snaps to exactly 0
    // Slowed time slows the return.
    wheel->PressEvent(press);
    auto drag = Event(At(o, 3.0f));
    wheel->DragEvent(drag);
    wheel->ReleaseEvent(drag);
    Time::set_timeScale(0.5f);
    Frames(10);
    EXPECT_NEAR(wheel->angle(), 90.0f - 10 * 0.5f * 0.02f * 400.0f, 1e-2f);
}

// Let go, the image shows how the vehicle steers whoever steers it (here a
// script, as the autopilot would), without steering by it; held, the finger's turn.
TEST_F(PlayTest, LetGoTheImageShowsTheVehiclesSteeringFromAnySource) {
    Load("PlayScene");
    auto* car = VehicleController::ActivePlayer();
    ASSERT_NE(car, nullptr);
    Drive(car, 0.0f, -0.5f);
    Seconds(0.5);
    EXPECT_NEAR(Mathf::DeltaAngle(ImageTurn(), 0.5f * wheel->maximumSteeringAngle), 0.0f, 0.5f);
    EXPECT_EQ(wheel->angle(), 0.0f);
    EXPECT_EQ(ReadMobile(MobileInputType::SteeringWheel).steer, 0.0f);
    const glm::vec2 c = wheel->centre();
    Down(At(c, 12));
    for (float clock = 0.5f; clock <= 3.0f; clock += 0.5f) Move(At(c, clock));
    Frames(1);
    EXPECT_NEAR(Mathf::DeltaAngle(ImageTurn(), -90.0f), 0.0f, 1e-3f);
    Up(At(c, 3));
}

TEST_F(PlayTest, OutsideThePlaySceneTheWheelNeverTurns) {
    Load("Other");
    // The package's own wheel on the same image works in any scene; here it is off, to see this one alone.
    wheel->steeringWheelGraphic->gameObject().GetComponent<SteeringWheelWidget>()->set_enabled(false);
    const glm::vec2 c = ui::ScreenCenterOf(wheel->steeringWheelGraphic->gameObject()).value();
    Down(At(c, 12));
    for (float clock = 0.5f; clock <= 3.0f; clock += 0.5f) Move(At(c, clock));
    Up(At(c, 3));
    EXPECT_EQ(wheel->GetClampedValue(), 0.0f);
    EXPECT_EQ(ImageTurn(), 0.0f);
    EXPECT_EQ(wheel->steeringWheelGraphic->gameObject().GetComponent<ui::EventTrigger>(), nullptr);
}

TEST_F(PlayTest, WithoutItsImageTheWheelLogsAnErrorAtSetUpAndEveryFrame) {
    bareWheel = true;
    Load("PlayScene");
    auto errors = [] {
        std::size_t n = 0;
        for (const LogLine& l : Log::Lines()) n += l.level == LogLevel::Error && l.text.find("SteeringWheel") != std::string::npos;
        return n;
    };
    const std::size_t atStart = errors();
    EXPECT_GE(atStart, 2u);  // the set-up, and the frame it started in
    Frames(3);
    EXPECT_EQ(errors(), atStart + 3);
    EXPECT_EQ(wheel->GetClampedValue(), 0.0f);
}

}  // namespace
}  // namespace rigtest
