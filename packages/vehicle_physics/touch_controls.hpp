#pragma once
// On-screen driving controls: hold buttons, the steering wheel and the stick,
// and the four control sets the play screen shows, one per mobile input type.
// A control only counts while it is shown (active and enabled); the vehicle
// reads the ones of the chosen type (see ReadMobile).
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/event_interfaces.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace vehicle_physics {

enum class TouchControl { SteerLeft, SteerRight, Throttle, Brake, Handbrake };

// A button that drives while a finger holds it down. Several fingers may
// hold it; it lets go when the last one lifts or when it is hidden.
class TouchControlButton final : public engine::Component,
                                 public engine::ui::IPointerDownHandler,
                                 public engine::ui::IPointerUpHandler {
public:
    TouchControl control = TouchControl::Throttle;
    glm::vec4 pressedTint{0.7f, 0.7f, 0.7f, 1.0f};  // on the Image on this object while held
    float pressedScale = 0.94f;                      // drawn so while held (where it takes fingers stays)

    bool pressed() const { return !fingers_.empty(); }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<TouchControlButton*>& shown();

private:
    void Tint();
    std::set<int> fingers_;
};

// Where a wheel that someone else turns stands (a game's own wheel on the
// widget's picture), as plain data its owner writes every frame.
struct SteeringWheelFeed {
    bool fed = false;    // while set, the widget takes no touches and leaves the picture alone
    float steer = 0.0f;  // -1 full left .. 1 full right
};

// A wheel turned by dragging a finger around its centre. Let go, it turns
// back to the middle. While no finger holds it, it shows how the active player
// vehicle steers, whoever steers it (keys, a pad, the autopilot).
class SteeringWheelWidget final : public engine::Component,
                                  public engine::ui::IPointerDownHandler,
                                  public engine::ui::IInitializePotentialDragHandler,
                                  public engine::ui::IDragHandler,
                                  public engine::ui::IPointerUpHandler {
public:
    float maximumAngle = 200.0f;  // degrees of wheel turn that give full lock
    float returnSpeed = 600.0f;   // degrees per second of real time back to the middle
    SteeringWheelFeed feed;

    // Degrees, positive turned clockwise (to the right).
    float angle() const { return angle_; }
    float steer() const {
        if (feed.fed) return feed.steer;
        return maximumAngle > 0.0f ? angle_ / maximumAngle : 0.0f;
    }
    bool held() const { return finger_ >= 0; }
    // Degrees the picture is turned: the finger's angle while held; else that
    // angle on its way back or the vehicle's steering, whichever turns further.
    float shownAngle() const;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<SteeringWheelWidget*>& shown();

private:
    bool Bearing(glm::vec2 screen, float& degrees) const;  // clockwise from straight up
    void Turn();  // the picture follows the angle

    int finger_ = -1;
    float angle_ = 0.0f;
    float lastBearing_ = 0.0f;
};

// A stick: the knob follows the finger inside the base's circle and springs
// back to the middle when let go. x steers, y drives (up) or brakes and
// reverses (down). While no finger holds it, the knob leans as the active
// player vehicle steers, whoever steers it.
class JoystickWidget final : public engine::Component,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IInitializePotentialDragHandler,
                             public engine::ui::IDragHandler,
                             public engine::ui::IPointerUpHandler {
public:
    float deadZone = 0.1f;                  // share of the radius that reads as centred
    engine::Ref<engine::GameObject> knob;   // moved with the finger; optional
    float heldScale = 1.1f;                 // the knob drawn so while a finger holds it

    // -1 .. 1 on each axis after the dead zone.
    glm::vec2 value() const;
    bool held() const { return finger_ >= 0; }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<JoystickWidget*>& shown();

private:
    void Follow(glm::vec2 screen);
    void Release();
    float Radius() const;  // of the base's circle, local units

    int finger_ = -1;
    glm::vec2 offset_{0.0f};  // -1 .. 1 within the circle, before the dead zone
};

// How the active player vehicle steers now, -1 .. 1: what the controls show
// while no finger is on them.
float VehicleSteerShown();

// The control sets, laid out for a 1280x720 canvas and stretched over
// `parent` (a canvas, or a rect on one). Their roots catch no taps, so the
// space between the controls stays the driving view's. Children are named
// after what they do: SteerLeft, SteerRight, Throttle, Brake, Handbrake,
// SteeringWheel, Joystick (with its Knob).
engine::GameObject* BuildTouchButtonControls(engine::GameObject* parent);
engine::GameObject* BuildTiltControls(engine::GameObject* parent);
engine::GameObject* BuildSteeringWheelControls(engine::GameObject* parent);
engine::GameObject* BuildJoystickControls(engine::GameObject* parent);
engine::GameObject* BuildControls(MobileInputType type, engine::GameObject* parent);

}  // namespace vehicle_physics
