/*
 * Builds the on-screen driving controls and turns touches on them into held buttons, a wheel angle
 * or a stick offset. The builders at the end lay out one set for each input type and attach the
 * widgets that receive the pointer events. A widget is in its world's registry while enabled,
 * which is where shown() finds it, and lets go of its fingers when disabled. The wheel and the
 * stick each follow a single finger, and once released they can show the active vehicle's own
 * steering instead.
 */
#include "packages/vehicle_physics/touch_controls.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/icons.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"
#include "engine/ui/ui_builder.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace vehicle_physics {

using engine::GameObject;
using engine::ui::Image;
using engine::ui::PointerEventData;
using engine::ui::RectTransform;
namespace build = engine::ui::build;

namespace {

// The controls on screen: each kind in its world's registry while enabled.
template <class T>
void Show(T* c) {
    c->gameObject().world().template Instances<T>().Add(c);
}
template <class T>
void Hide(T* c) {
    c->gameObject().world().template Instances<T>().Remove(c);
}

// The mean of the corners is the middle of the rectangle wherever its pivot sits. Bearing compares
// it with a pointer's screen position, so it relies on the corners being in screen units.
glm::vec2 ScreenCentre(RectTransform& rt) {
    auto c = rt.GetWorldCorners();
    return glm::vec2(c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

// ---------------------------------------------------------------- looks

// A white disc with a soft edge, for round controls' plates.
std::shared_ptr<engine::Sprite> DiscSprite() {
    constexpr int kSize = 128;
    std::vector<std::uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured at the pixel's centre, on a scale where the picture runs from -1 to 1: x =
            // 0 gives -0.992 and x = 127 gives 0.992.
            float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            // One pixel's width on that scale, 2 / 128 = 0.0156. Alpha falls from 1 to 0 across
            // it, so r = 0.9922 comes out about half covered.
            float edge = 2.0f / kSize;
            float a = engine::Mathf::Clamp01((1.0f - r) / edge);
            std::uint8_t* p = &px[static_cast<std::size_t>((y * kSize + x) * 4)];
            // White even where alpha is 0, so filtering at the rim blends in no dark colour.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    return engine::Sprite::Whole(engine::Texture::FromPixels(kSize, kSize, px));
}
const std::shared_ptr<engine::Sprite>& Disc() {
    // Stays process-wide: one immutable picture for every control of every world.
    static auto s = DiscSprite();
    return s;
}

// A white regular octagon filling its square, with a soft edge: the brake's
// plate, shaped as a stop sign is, where the gas pedal's is a tall rounded box.
std::shared_ptr<engine::Sprite> OctagonSprite() {
    constexpr int kSize = 128;
    const float diagonal = std::sqrt(0.5f);
    std::vector<std::uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The absolute values fold the picture into one quarter, so three edges stand for all
            // eight. Near a corner, dx = dy = 0.99 gives a diagonal distance of 1.40, which is
            // outside and left clear.
            float dx = std::fabs((x + 0.5f) / kSize * 2.0f - 1.0f), dy = std::fabs((y + 0.5f) / kSize * 2.0f - 1.0f);
            // Distance in from the nearest of the eight edges, each 1 from the centre.
            float r = std::max({dx, dy, (dx + dy) * diagonal});
            float a = engine::Mathf::Clamp01((1.0f - r) / (2.0f / kSize));
            std::uint8_t* p = &px[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    return engine::Sprite::Whole(engine::Texture::FromPixels(kSize, kSize, px));
}
const std::shared_ptr<engine::Sprite>& Octagon() {
    // Built at the first brake button and then shared by all of them, so a change to this sprite
    // would show on every one.
    static auto s = OctagonSprite();
    return s;
}

// Red, green, blue and alpha. The plates are translucent, so the scene stays visible beneath the
// controls.
constexpr glm::vec4 kControlColour{0.10f, 0.12f, 0.11f, 0.55f};
constexpr glm::vec4 kThrottleColour{0.16f, 0.45f, 0.20f, 0.65f};
constexpr glm::vec4 kBrakeColour{0.55f, 0.16f, 0.12f, 0.65f};
constexpr glm::vec4 kLabelColour{0.95f, 0.95f, 0.90f, 0.9f};
constexpr glm::vec4 kAccentColour{0.86f, 0.55f, 0.14f, 1.0f};
// The label colour made opaque: the wheel's overlapping parts would show their seams through a translucent one.
constexpr glm::vec4 kWheelColour{0.95f, 0.95f, 0.90f, 1.0f};

// A round plate: the disc tinted.
Image* Plate(GameObject* go, glm::vec4 colour, bool catchesTaps = true) {
    Image* img = build::Image(go, colour, catchesTaps);
    img->set_sprite(Disc());
    return img;
}

// The control's words, kept for whatever reads them but not drawn: the icon says it.
void Label(GameObject* parent, const std::string& text, int size) {
    build::Text(build::Fill(parent, "Text"), text, size, {kLabelColour.x, kLabelColour.y, kLabelColour.z, 0.0f});
}

engine::ui::icons::Icon IconFor(TouchControl control) {
    namespace icons = engine::ui::icons;
    switch (control) {
        case TouchControl::Throttle: return icons::Gas();
        case TouchControl::Brake: return icons::Brake();
        case TouchControl::Handbrake: return icons::Handbrake();
        case TouchControl::SteerLeft: return icons::Left();
        case TouchControl::SteerRight: return icons::Right();
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new control lacks its icon.
    return nullptr;
}

void IconOf(GameObject* parent, TouchControl control, glm::vec2 size) {
    // The same share of the shorter side that HoldButton rounds its corners by: 25.6 for the 160
    // by 200 gas pedal, 14.4 for a 130 by 90 handbrake.
    build::Icon(build::Fill(parent, "Icon", 0.16f * std::min(size.x, size.y)), IconFor(control), kLabelColour);
}

TouchControlButton* HoldButton(GameObject* parent, const std::string& name, TouchControl control,
                               const std::string& text, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                               glm::vec4 colour) {
    // Both anchors are the same point, so the button keeps its size on any screen and `pos` counts
    // from that corner; controls anchored on the right need a negative x.
    GameObject* go = build::Rect(parent, name, anchor, anchor, size, pos);
    Image* plate = build::Image(go, colour);
    // The brake is told from the gas by its shape and its sign as well as its
    // colour, for players who cannot tell the green from the red.
    if (control == TouchControl::Brake)
        plate->set_sprite(Octagon());
    else
        plate->SetRounded(0.16f * std::min(size.x, size.y));
    Label(go, text, 30);
    IconOf(go, control, size);
    // Goes on the same object as the plate, because Tint looks for the Image and the RectTransform
    // there.
    auto* b = go->AddComponent<TouchControlButton>();
    b->control = control;
    return b;
}

// Throttle, brake and handbrake on the right, where the right thumb rests.
void Pedals(GameObject* root) {
    // Gas and brake are both 160 wide and stand 175 apart, which leaves 15 between them.
    HoldButton(root, "Throttle", TouchControl::Throttle, "GAS", {1, 0}, {160, 200}, {-115, 140}, kThrottleColour);
    HoldButton(root, "Brake", TouchControl::Brake, "BRAKE", {1, 0}, {160, 160}, {-290, 115}, kBrakeColour);
    HoldButton(root, "Handbrake", TouchControl::Handbrake, "HAND", {1, 0}, {130, 90}, {-115, 320}, kControlColour);
}

}  // namespace

// ---------------------------------------------------------------- hold button

void TouchControlButton::OnPointerDown(PointerEventData& e) {
    // Kept by pointer id, so with two fingers on the button, lifting one leaves the other's hold
    // in place.
    fingers_.insert(e.pointerId);
    Tint();
}

void TouchControlButton::OnPointerUp(PointerEventData& e) {
    fingers_.erase(e.pointerId);
    Tint();
}

void TouchControlButton::OnEnable() { Show(this); }

void TouchControlButton::OnDisable() {
    Hide(this);
    // A finger still down may never send its release to a disabled button, which would then come
    // back held. Cleared before Tint, which draws by what pressed() says.
    fingers_.clear();
    Tint();
}

void TouchControlButton::Tint() {
    if (auto* img = gameObject().GetComponent<Image>()) img->SetTintColor(pressed() ? pressedTint : glm::vec4(1.0f));
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->set_drawScale(pressed() ? pressedScale : 1.0f);
}

// This is the registry's own list, so enabling or disabling a control while walking it changes it
// underfoot.
const std::vector<TouchControlButton*>& TouchControlButton::shown() { return engine::Instances<TouchControlButton>().all(); }

// ---------------------------------------------------------------- steering wheel

bool SteeringWheelWidget::Bearing(glm::vec2 screen, float& degrees) const {
    glm::vec2 d = screen - ScreenCentre(RectTransform::Of(gameObject()));
    // Right at the hub the direction means nothing.
    if (glm::length(d) < 4.0f) return false;
    // With x before y the angle is 0 at twelve o'clock and grows clockwise: straight right is 90,
    // straight left is -90.
    degrees = std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg;
    return true;
}

void SteeringWheelWidget::OnPointerDown(PointerEventData& e) {
    // A finger_ of -1 means nobody holds the wheel, so pointer ids are taken to be zero or more.
    // angle_ is left alone: a wheel caught while springing back goes on from where it is.
    if (feed.fed || finger_ >= 0) return;  // one hand on the wheel is enough
    float b = 0.0f;
    if (!Bearing(e.position, b)) b = 0.0f;
    finger_ = e.pointerId;
    lastBearing_ = b;
}

// Without the threshold the wheel answers the first small movement instead of waiting and then
// jumping.
void SteeringWheelWidget::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void SteeringWheelWidget::OnDrag(PointerEventData& e) {
    if (feed.fed || e.pointerId != finger_) return;
    float b = 0.0f;
    // Crossing the hub keeps the last good bearing, and the next drag outside it is measured from
    // there.
    if (!Bearing(e.position, b)) return;
    // Adds up the short way round, so going from 170 to -170 counts as +20 and not -340, and the
    // wheel can turn past half a circle. Movement beyond the stop is not stored, so turning back
    // takes effect at once.
    angle_ = engine::Mathf::Clamp(angle_ + engine::Mathf::DeltaAngle(lastBearing_, b), -maximumAngle, maximumAngle);
    lastBearing_ = b;
    Turn();
}

void SteeringWheelWidget::OnPointerUp(PointerEventData& e) {
    // Only the holding finger lets go. The angle stays as it is, and Update winds it back to zero.
    if (e.pointerId == finger_) finger_ = -1;
}

// Steering as a share of full lock, positive to the right; with no active player it is 0, which
// shows the controls centred.
float VehicleSteerShown() {
    const VehicleController* car = VehicleController::ActivePlayer();
    return car ? car->steerShare() : 0.0f;
}

float SteeringWheelWidget::shownAngle() const {
    // A held wheel shows the finger's angle alone. Otherwise the larger turn wins: with
    // maximumAngle 120, a steer share of -0.5 gives -60, which beats an angle_ of 30. Steering
    // that did not come from this wheel is thus seen on it too.
    if (finger_ >= 0) return angle_;
    float vehicle = VehicleSteerShown() * maximumAngle;
    return std::abs(vehicle) > std::abs(angle_) ? vehicle : angle_;
}

void SteeringWheelWidget::Update() {
    if (feed.fed) return;
    // Real time: the wheel springs back at the same pace in slow motion.
    if (finger_ < 0 && angle_ != 0.0f)
        angle_ = engine::Mathf::MoveTowards(angle_, 0.0f, returnSpeed * engine::Time::unscaledDeltaTime());
    // Needed on every frame, even with angle_ at rest, because the vehicle's steering may have
    // changed.
    Turn();
}

// Negated because a positive turn about z runs anticlockwise, while the angles here grow
// clockwise.
void SteeringWheelWidget::Turn() { transform().set_localEulerAngles({0.0f, 0.0f, -shownAngle()}); }

void SteeringWheelWidget::OnEnable() { Show(this); }

void SteeringWheelWidget::OnDisable() {
    Hide(this);
    // The wheel is centred at once, as Update's spring back does not run while it is disabled.
    // Both fields are reset before Turn, which reads them through shownAngle.
    finger_ = -1;
    angle_ = 0.0f;
    if (!feed.fed) Turn();
}

const std::vector<SteeringWheelWidget*>& SteeringWheelWidget::shown() { return engine::Instances<SteeringWheelWidget>().all(); }

// ---------------------------------------------------------------- joystick

glm::vec2 JoystickWidget::value() const {
    float m = glm::length(offset_);
    // The second test matters when deadZone is 0: a centred stick would otherwise divide by zero.
    if (m <= deadZone || m <= 0.0f) return glm::vec2(0.0f);
    // Rescaled so the value starts from 0 at the rim of the dead zone and still reaches 1: with
    // deadZone 0.2, an offset of 0.6 gives 0.5.
    return offset_ / m * ((std::min(m, 1.0f) - deadZone) / (1.0f - deadZone));
}

void JoystickWidget::OnPointerDown(PointerEventData& e) {
    if (finger_ >= 0) return;
    finger_ = e.pointerId;
    // The stick jumps to the touched point at once, so a press without any drag already steers.
    Follow(e.position);
}

void JoystickWidget::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void JoystickWidget::OnDrag(PointerEventData& e) {
    if (e.pointerId == finger_) Follow(e.position);
}

void JoystickWidget::OnPointerUp(PointerEventData& e) {
    if (e.pointerId == finger_) Release();
}

float JoystickWidget::Radius() const {
    engine::ui::Rect r = RectTransform::Of(gameObject()).rect();
    return 0.5f * std::min(r.width, r.height);
}

void JoystickWidget::Follow(glm::vec2 screen) {
    RectTransform& rt = RectTransform::Of(gameObject());
    glm::vec2 local;
    // A point that cannot be converted, or a box with no size, leaves the stick where it was.
    if (!engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, local)) return;
    engine::ui::Rect r = rt.rect();
    float radius = Radius();
    if (radius <= 0.0f) return;
    // Local units have their origin at the pivot: measure from the middle of the box.
    glm::vec2 centre{r.x + 0.5f * r.width, r.y + 0.5f * r.height};
    // In shares of the radius: on the 260 wide base the radius is 130, so a touch 65 right of the
    // middle gives 0.5. Farther out than the rim only the direction counts, at length 1.
    glm::vec2 o = (local - centre) / radius;
    if (glm::length(o) > 1.0f) o = glm::normalize(o);
    offset_ = o;
    if (GameObject* k = knob.get()) {
        RectTransform::Of(*k).set_anchoredPosition(o * radius);
        RectTransform::Of(*k).set_drawScale(heldScale);
    }
}

// Serves both the lifted finger and OnDisable, so it must do no harm when nothing is held.
// Clearing finger_ is what lets Update move the knob again.
void JoystickWidget::Release() {
    finger_ = -1;
    offset_ = glm::vec2(0.0f);
    if (GameObject* k = knob.get()) {
        RectTransform::Of(*k).set_anchoredPosition({0, 0});
        RectTransform::Of(*k).set_drawScale(1.0f);
    }
}

void JoystickWidget::Update() {
    if (finger_ >= 0) return;
    GameObject* k = knob.get();
    if (!k) return;
    RectTransform& rt = RectTransform::Of(*k);
    // Only the knob moves, and offset_ stays zero, so value() never hands the vehicle's own
    // steering back as input. Half lock on a radius of 130 puts the knob at 65.
    glm::vec2 at{VehicleSteerShown() * Radius(), 0.0f};
    if (rt.anchoredPosition() != at) rt.set_anchoredPosition(at);
}

void JoystickWidget::OnEnable() { Show(this); }

void JoystickWidget::OnDisable() {
    Hide(this);
    Release();
}

const std::vector<JoystickWidget*>& JoystickWidget::shown() { return engine::Instances<JoystickWidget>().all(); }

// ---------------------------------------------------------------- control sets

GameObject* BuildTouchButtonControls(GameObject* parent) {
    GameObject* root = build::Fill(parent, "TouchButtonControls");
    HoldButton(root, "SteerLeft", TouchControl::SteerLeft, "<", {0, 0}, {160, 160}, {115, 115}, kControlColour);
    HoldButton(root, "SteerRight", TouchControl::SteerRight, ">", {0, 0}, {160, 160}, {295, 115}, kControlColour);
    Pedals(root);
    return root;
}

// Places its three buttons itself instead of calling Pedals, since the brake belongs at the left
// edge here.
GameObject* BuildTiltControls(GameObject* parent) {
    GameObject* root = build::Fill(parent, "TiltControls");
    // Steering is the device itself: the left thumb brakes, the right one drives.
    HoldButton(root, "Brake", TouchControl::Brake, "BRAKE", {0, 0}, {170, 170}, {125, 125}, kBrakeColour);
    HoldButton(root, "Throttle", TouchControl::Throttle, "GAS", {1, 0}, {170, 200}, {-125, 140}, kThrottleColour);
    HoldButton(root, "Handbrake", TouchControl::Handbrake, "HAND", {1, 0}, {130, 90}, {-125, 320}, kControlColour);
    return root;
}

GameObject* BuildSteeringWheelControls(GameObject* parent) {
    GameObject* root = build::Fill(parent, "SteeringWheelControls");
    // The plate takes the touches and turns; the wheel drawn on it turns along.
    GameObject* wheel = build::Rect(root, "SteeringWheel", {0, 0}, {0, 0}, {300, 300}, {200, 200});
    Plate(wheel, kControlColour);
    build::Icon(build::Fill(wheel, "Rim"), engine::ui::icons::Steering(), kWheelColour);
    // A mark on the rim at twelve o'clock shows how far the wheel is turned.
    GameObject* mark = build::Rect(wheel, "Mark", {0.5f, 1.0f}, {0.5f, 1.0f}, {22, 40}, {0, -33});
    // A child of the wheel, so it turns along, and it takes no taps, so a touch on it is left to
    // the plate.
    build::Image(mark, kAccentColour, false)->SetRounded(6.0f);
    wheel->AddComponent<SteeringWheelWidget>();
    Pedals(root);
    return root;
}

// Has no gas or brake button: the stick reports up and down as well as left and right.
GameObject* BuildJoystickControls(GameObject* parent) {
    GameObject* root = build::Fill(parent, "JoystickControls");
    GameObject* base = build::Rect(root, "Joystick", {0, 0}, {0, 0}, {260, 260}, {190, 190});
    Plate(base, kControlColour);
    build::Icon(build::Fill(base, "Ring"), engine::ui::icons::Stick(), kLabelColour * glm::vec4(1, 1, 1, 0.7f));
    // The knob: a cap dished in the middle, where the thumb sits.
    GameObject* knob = build::Rect(base, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {110, 110}, {0, 0});
    // Neither the knob nor its cap takes taps, so a touch that starts on them is left to the base,
    // which carries the widget.
    Plate(knob, kLabelColour, false);
    Plate(build::Rect(knob, "Cap", {0.5f, 0.5f}, {0.5f, 0.5f}, {72, 72}, {0, 0}), {0.74f, 0.75f, 0.71f, 1.0f}, false);
    auto* stick = base->AddComponent<JoystickWidget>();
    stick->knob = knob;
    HoldButton(root, "Handbrake", TouchControl::Handbrake, "HAND", {1, 0}, {150, 120}, {-125, 130}, kControlColour);
    return root;
}

// Each call adds a new set under `parent` and removes none, so taking down an earlier one is up to
// the caller. A value outside the enum builds nothing and gives null.
GameObject* BuildControls(MobileInputType type, GameObject* parent) {
    switch (type) {
        case MobileInputType::TouchButtons: return BuildTouchButtonControls(parent);
        case MobileInputType::Tilt: return BuildTiltControls(parent);
        case MobileInputType::SteeringWheel: return BuildSteeringWheelControls(parent);
        case MobileInputType::Joystick: return BuildJoystickControls(parent);
    }
    return nullptr;
}

}  // namespace vehicle_physics
