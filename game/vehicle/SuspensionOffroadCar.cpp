/*
 * Poses an off-road vehicle's suspension and steering models to follow its wheel colliders, and
 * lays the parts out again when a tuning value changes. In each physics step of a drawn world,
 * Animate smooths the steering, reads each wheel's pose, and then aims, stretches and spins the
 * linkage. The layout steps, called from the sliders, the debug panel or Relayout, place and scale
 * parts from the tuning values and stored design positions. Both kinds run inside Pass, which
 * stops at the first missing required part and logs it. Order matters: wheel poses and spin come
 * before the shafts and axles that read them.
 */
#include "game/vehicle/SuspensionOffroadCar.hpp"

#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/wheel_collider.hpp"
#ifdef BRAMBLETON_DEV_TOOLS
#include "engine/render/dev_inspector.hpp"
#endif
#include "engine/ui/gui.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"

namespace game {

using engine::Transform;

namespace {

// Length of the spring model at scale 1, and the gap it leaves between the mounts.
constexpr float kSpringLength = 0.4953054f;
constexpr float kSpringGap = 0.1f;
// Collider radius per unit of wheel model scale.
constexpr float kColliderRadiusPerScale = 0.4f;

// A required part that is not there. Thrown only on that fault, so a pass
// that finds every part allocates nothing.
struct MissingPart {
    // Only the pointer is kept and Pass reads it after the throw, so give it a string literal.
    const char* name;
};

// For parts the rig cannot do without. The throw leaves the whole group of steps, and Pass is what
// catches it.
Transform& Need(const engine::Ref<engine::GameObject>& part, const char* name) {
    engine::GameObject* go = part.get();
    if (!go) throw MissingPart{name};
    return go->transform();
}

// For parts a rig may lack, such as those of a second rear axle: the caller tests for null and
// skips them.
Transform* Maybe(const engine::Ref<engine::GameObject>& part) {
    engine::GameObject* go = part.get();
    return go ? &go->transform() : nullptr;
}

engine::WheelCollider& Need(const engine::Ref<engine::WheelCollider>& c) {
    engine::WheelCollider* w = c.get();
    if (!w) throw MissingPart{"wheelCollider"};
    return *w;
}

// A looks at B with up U.
void Look(Transform& a, const Transform& b, glm::vec3 up = {0.0f, 1.0f, 0.0f}) { a.LookAt(b.position(), up); }

// Walks up the parents, so a node does not count as below itself.
bool Below(const Transform& node, const Transform& other) {
    for (const Transform* t = node.parent(); t; t = t->parent())
        if (t == &other) return true;
    return false;
}

// A and B look at each other, A with up U, B with up U or, `flipUp`, -U: the
// same as Look(A, B, U) then Look(B, A, ±U), for one look rotation. Away from
// an up along the rod, B's is A's turned half round its up (or, with the up
// reversed, round its right).
void Face(Transform& a, Transform& b, glm::vec3 up = {0.0f, 1.0f, 0.0f}, bool flipUp = false) {
    const glm::vec3 dir = b.position() - a.position();
    const glm::vec3 side = glm::cross(up, dir);
    // The short way needs an up that is not along the rod: this fails when the sine of the angle
    // between them is 0.0001 or less. Written as a negated "greater", it also sends a zero-length
    // rod or a NaN to the two looks. So does one part hanging below the other, because turning the
    // parent moves the child and the direction must be read again.
    if (!(glm::dot(side, side) > 1e-8f * glm::dot(up, up) * glm::dot(dir, dir)) || Below(a, b) || Below(b, a)) {
        Look(a, b, up);
        Look(b, a, flipUp ? -up : up);
        return;
    }
    const glm::quat q = engine::LookRotation(dir, up);
    a.set_rotation(q);
    // The quaternions are written w first: (0, 0, 1, 0) is a half turn about y, which reverses the
    // forward axis and keeps the up; (0, 1, 0, 0) is one about x, which reverses both.
    b.set_rotation(q * (flipUp ? glm::quat(0.0f, 1.0f, 0.0f, 0.0f) : glm::quat(0.0f, 0.0f, 1.0f, 0.0f)));
}

// The turn by `degrees` about a part's own z, and a part spun by it.
glm::quat SpinTurn(float degrees) { return engine::AngleAxis(degrees, glm::vec3(0.0f, 0.0f, 1.0f)); }
// Multiplying on the right turns the part about its own axis. The turn adds to the current
// rotation, so each call moves the part further.
void Spin(Transform& a, const glm::quat& turn) { a.set_localRotation(a.localRotation() * turn); }

}  // namespace

template <class F>
void SuspensionOffroadCar::Pass(const char* what, F&& steps) {
    // Steps done before the throw stay done, and the next pass starts again from its first step.
    // Only MissingPart is caught; other exceptions go on to the caller.
    try {
        steps();
    } catch (const MissingPart& m) {
        engine::Log::Error("SuspensionOffroadCar on " + gameObject().name() + ": " + m.name + " is missing; the rest of " +
                           what + " is skipped");
    }
}

const glm::quat& SuspensionOffroadCar::EulerTurn::Of(glm::vec3 d) {
    // Converts only when the angles differ from the last ones, so steady steering costs a
    // comparison. The reference is to the stored turn, which the next call with other angles
    // overwrites.
    if (!(d == degrees)) {
        degrees = d;
        turn = engine::QuatFromEuler(d);
    }
    return turn;
}

OffroadWheel& SuspensionOffroadCar::WheelAt(std::size_t i) {
    // Throws like a missing part, so a short wheel list ends the pass with a log line instead of
    // reading past the end.
    if (i >= Wheels.size()) throw MissingPart{i == 4 ? "wheel 4" : i == 5 ? "wheel 5" : "a wheel"};
    return Wheels[i];
}

// ---------------------------------------------------------------- engine steps

void SuspensionOffroadCar::Start() {
#ifdef BRAMBLETON_DEV_TOOLS
    // The overlay's inspector edits the tuning values and re-lays the rig out after each edit.
    auto* panel = gameObject().AddComponent<engine::DevInspector>();
    panel->title = "Suspension rig: " + gameObject().name();
    engine::Ref<SuspensionOffroadCar> self(this);
    // A pointer to member lets one helper bind a slider to whichever tuning value it is given. The
    // getter and setter hold a Ref, so a panel left after the rig is gone reads 0 and writes
    // nothing.
    auto field = [&](const char* label, float min, float max, float SuspensionOffroadCar::*value) {
        panel->fields.push_back({label, min, max,
                                 [self, value] { return self ? self.get()->*value : 0.0f; },
                                 [self, value](float v) {
                                     if (self) self.get()->*value = v;
                                 }});
    };
    field("Suspension width", 0.0f, 0.5f, &SuspensionOffroadCar::SuspensionWidth);
    field("Front axle offset", -0.07f, 0.3f, &SuspensionOffroadCar::FrontAxleOffset);
    field("Rear axles offset", -0.14f, 0.3f, &SuspensionOffroadCar::RearAxlesOffset);
    field("Rear rear axles offset", -0.14f, 0.3f, &SuspensionOffroadCar::RearRearAxlesOffset);
    field("Absorbers offset", 0.0f, 0.3f, &SuspensionOffroadCar::AbsorbersOffset);
    field("Wheels radius", 0.6f, 1.6f, &SuspensionOffroadCar::WheelsRadius);
    field("Wheels width", 0.6f, 1.6f, &SuspensionOffroadCar::WheelsWidth);
    field("Center height", -0.1f, 0.1f, &SuspensionOffroadCar::CenterHeight);
    field("Steering wheel X", -0.1f, 0.1f, &SuspensionOffroadCar::SteeringWheelOffset_X);
    field("Steering wheel Y", -0.1f, 0.1f, &SuspensionOffroadCar::SteeringWheelOffset_Y);
    field("Steering wheel Z", -0.1f, 0.1f, &SuspensionOffroadCar::SteeringWheelOffset_Z);
    field("Steering speed", 70.0f, 200.0f, &SuspensionOffroadCar::SteeringSpeed);
    field("Steering angle multiplier", 0.0f, 20.0f, &SuspensionOffroadCar::SteeringAngleMultiplier);
    panel->edited = [self] {
        if (self) self->Relayout();
    };
#endif
    // What the scene set counts as laid out: the first re-layout runs only what is edited.
    _suspensionWidth = SuspensionWidth, _frontAxleOffset = FrontAxleOffset, _rearAxlesOffset = RearAxlesOffset;
    _absorbersOffset = AbsorbersOffset, _rearRearAxlesOffset = RearRearAxlesOffset;
    _wheelsRadius = WheelsRadius, _wheelsWidth = WheelsWidth, _centerHeight = CenterHeight;
    _steeringWheelOffset_X = SteeringWheelOffset_X, _steeringWheelOffset_Y = SteeringWheelOffset_Y;
    _steeringWheelOffset_Z = SteeringWheelOffset_Z;

    SliderInitialisation();
}

void SuspensionOffroadCar::SliderInitialisation() {
    if (gameObject().world().activeSceneName() != "PlayScene") return;
    // Setting a slider tells its listeners; the parts stay where the scene put them.
    if (auto* s = WheelWidthSlider.get()) s->set_value(WheelsWidth);
    if (auto* s = WheelRadiusSlider.get()) s->set_value(WheelsRadius);
    if (auto* s = SuspensionWidthSlider.get()) s->set_value(SuspensionWidth);
}

void SuspensionOffroadCar::Update() { SliderFollowUp(); }

void SuspensionOffroadCar::SliderFollowUp() {
    Pass("this frame's slider follow-up", [&] {
        // The flags are only read here, so the work repeats each frame for as long as one stays
        // raised. The steps set absolute values, so repeating them does not add up. Without a
        // slider the current value is applied again.
        if (ISWheelWidth()) {
            if (auto* s = WheelWidthSlider.get()) WheelsWidth = s->value();
            DoWheelsRadiusWidth();
        }
        if (ISWheelRadius()) {
            if (auto* s = WheelRadiusSlider.get()) WheelsRadius = s->value();
            DoWheelsRadiusWidth();
        }
        if (IsSuspensionWidth()) {
            if (auto* s = SuspensionWidthSlider.get()) SuspensionWidth = s->value();
            DoSuspensionWidth();
        }
    });
}

// The rig poses model parts and nothing else: no collider rides on them.
void SuspensionOffroadCar::FixedUpdate() {
    if (gameObject().world().drawn()) Animate(engine::Time::fixedDeltaTime());
}

void SuspensionOffroadCar::Animate(float stepLength) {
    Pass("this physics step", [&] {
        // Wheel 0's collider gives the steering angle for the whole rig.
        const float a = Need(WheelAt(0).wheelCollider).steerAngle();
        const float d = stepLength * SteeringSpeed;
        // Moves towards the collider's angle by at most d and lands on it exactly, so it does not
        // swing about the target. At a SteeringSpeed of 100 and a 0.02 s step d is 2: from 10
        // towards 13 it goes to 12, then 13.
        if (std::abs(a - SmoothedSteeringAngle) <= d)
            SmoothedSteeringAngle = a;
        else
            SmoothedSteeringAngle += a > SmoothedSteeringAngle ? d : -d;

        // One turn serves the knuckles of all wheels; DoSteering later replaces wheel 0's.
        const glm::quat& knuckle = knuckleTurn_.Of({0.0f, SmoothedSteeringAngle, 0.0f});
        for (OffroadWheel& w : Wheels) {
            // DoAxles reads these positions later in the same step, so each wheel's pose must be
            // fetched first.
            Need(w.wheelCollider).GetWorldPose(w.WCPosition, w.WCRotation);
            // Must come before DoSteeringJoints and DoCardans, which spin their parts by this
            // value. With EVPConnected set, AngularVelocity is left as it stands.
            if (!EVPConnected) CalculateRotationSpeed(w, stepLength);
            DoSteeringJoints(w);
            DoAbsorbers(w);
            DoArms(w);
            DoSprings(w);
            if (Transform* k = Maybe(w.Knuckle)) k->set_localRotation(knuckle);
        }
        DoCardans();
        DoSteeringWheel();
        DoTieRods();
        // Must follow the wheel loop, because it copies the knuckle turn the loop has just given
        // wheel 1.
        DoSteering();
        DoAxles();
    });
}

void SuspensionOffroadCar::Relayout() {
    Pass("this re-layout", [&] {
        // Each group compares its values with those last laid out and runs only on a difference.
        // The copies are updated after the step, so when a missing part cuts it short the next
        // re-layout tries again.
        if (SuspensionWidth != _suspensionWidth || FrontAxleOffset != _frontAxleOffset ||
            RearAxlesOffset != _rearAxlesOffset || AbsorbersOffset != _absorbersOffset ||
            RearRearAxlesOffset != _rearRearAxlesOffset) {
            DoSuspensionWidth();
            _suspensionWidth = SuspensionWidth, _frontAxleOffset = FrontAxleOffset, _rearAxlesOffset = RearAxlesOffset;
            _absorbersOffset = AbsorbersOffset, _rearRearAxlesOffset = RearRearAxlesOffset;
        }
        if (WheelsRadius != _wheelsRadius || WheelsWidth != _wheelsWidth) {
            DoWheelsRadiusWidth();
            _wheelsRadius = WheelsRadius, _wheelsWidth = WheelsWidth;
        }
        if (CenterHeight != _centerHeight) {
            DoCenterHeight();
            _centerHeight = CenterHeight;
        }
        if (SteeringWheelOffset_X != _steeringWheelOffset_X || SteeringWheelOffset_Y != _steeringWheelOffset_Y ||
            SteeringWheelOffset_Z != _steeringWheelOffset_Z) {
            DoSteeringWheelOffset();
            _steeringWheelOffset_X = SteeringWheelOffset_X, _steeringWheelOffset_Y = SteeringWheelOffset_Y;
            _steeringWheelOffset_Z = SteeringWheelOffset_Z;
        }
        // Run whatever was edited, and last: they aim parts at each other from the positions the
        // steps above may have moved.
        DoCardans();
        DoSteeringWheel();
        DoTieRods();
        for (OffroadWheel& w : Wheels) {
            DoAbsorbers(w);
            DoArms(w);
            DoSprings(w);
        }
    });
}

// ---------------------------------------------------------------- debug panel

void SuspensionOffroadCar::OnGUI() {
    if (!ShowGUI) return;
    Pass("this interface pass", [&] { DebugPanel(); });
}

void SuspensionOffroadCar::DebugPanel() {
    using engine::ui::GUI::HorizontalSlider;
    using engine::ui::GUI::Label;
    using R = engine::ui::Rect;
    engine::ui::GUI::skin().label.textColor = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    engine::ui::GUI::Box(R{0, 0, 250, 270});
    struct Row {
        const char* label;
        R labelRect;
        float top;  // of the slider, at x 130, 100 x 20
        float SuspensionOffroadCar::*field;
        float min, max;
        void (SuspensionOffroadCar::*after)();  // run when the changed flag is set
    };
    // The changed flag is never cleared between rows: a change above re-runs every later group's step.
    static const Row kRows[] = {
        {"Suspension width", {10, 10, 120, 20}, 15, &SuspensionOffroadCar::SuspensionWidth, 0.05f, 0.3f, nullptr},
        {"Front axle offset", {10, 30, 100, 20}, 35, &SuspensionOffroadCar::FrontAxleOffset, -0.07f, 0.3f, nullptr},
        {"Rear axles offset", {10, 50, 100, 20}, 55, &SuspensionOffroadCar::RearAxlesOffset, -0.14f, 0.3f, nullptr},
        {"Absorbers offset", {10, 70, 100, 20}, 75, &SuspensionOffroadCar::AbsorbersOffset, 0.0f, 0.3f,
         &SuspensionOffroadCar::DoSuspensionWidth},
        {"Wheels radius", {10, 90, 100, 20}, 95, &SuspensionOffroadCar::WheelsRadius, 1.0f, 1.5f, nullptr},
        {"Wheels width", {10, 110, 100, 20}, 115, &SuspensionOffroadCar::WheelsWidth, 1.0f, 1.5f,
         &SuspensionOffroadCar::DoWheelsRadiusWidth},
        {"Center height", {10, 130, 100, 20}, 135, &SuspensionOffroadCar::CenterHeight, -0.1f, 0.1f,
         &SuspensionOffroadCar::DoCenterHeight},
        {"Steering wheel X", {10, 150, 100, 20}, 155, &SuspensionOffroadCar::SteeringWheelOffset_X, -0.1f, 0.1f, nullptr},
        {"Steering wheel Y", {10, 170, 100, 20}, 175, &SuspensionOffroadCar::SteeringWheelOffset_Y, -0.1f, 0.1f, nullptr},
        {"Steering wheel Z", {10, 190, 130, 20}, 195, &SuspensionOffroadCar::SteeringWheelOffset_Z, -0.1f, 0.1f,
         &SuspensionOffroadCar::DoSteeringWheelOffset},
        {"Steering speed", {10, 210, 130, 20}, 215, &SuspensionOffroadCar::SteeringSpeed, 70.0f, 200.0f, nullptr},
    };
    for (const Row& row : kRows) {
        Label(row.labelRect, row.label);
        this->*row.field = HorizontalSlider(R{130, row.top, 100, 20}, this->*row.field, row.min, row.max);
        // A row without a step leaves its change to later rows. Moving "Front axle offset" runs
        // DoSuspensionWidth at the "Absorbers offset" row, then the wheel, centre and steering
        // wheel steps at theirs. "Steering speed" comes last and needs no layout, so moving it
        // alone runs none.
        if (row.after && engine::ui::GUI::changed()) (this->*row.after)();
    }
    // The body's own active state is the toggle's value, so none is kept here.
    if (engine::GameObject* body = CarBody.get())
        body->SetActive(engine::ui::GUI::Toggle(R{10, 230, 100, 20}, body->activeSelf(), "Show car body"));
}

// ---------------------------------------------------------------- per wheel

void SuspensionOffroadCar::CalculateRotationSpeed(OffroadWheel& wheel, float stepLength) {
    // Scaled by the step so that the spin per second does not depend on its length: 93 rpm gives
    // 10 degrees at a 0.02 s step and 5 at 0.01 s.
    wheel.AngularVelocity = Need(wheel.wheelCollider).rpm() / (0.02f / stepLength) / 9.3f;
}

void SuspensionOffroadCar::DoSteeringJoints(OffroadWheel& wheel) {
    Transform* j2 = Maybe(wheel.SteeringJoint2);
    Transform* j1 = Maybe(wheel.SteeringJoint1);
    // Both joints are optional; leaving early saves building a turn nobody uses.
    if (!j1 && !j2) return;
    const glm::quat turn = SpinTurn(wheel.AngularVelocity);
    if (j2) Spin(*j2, turn);
    if (j1) Spin(*j1, turn);
}

void SuspensionOffroadCar::DoAbsorbers(OffroadWheel& wheel) {
    Transform& up = Need(wheel.AbsorberUp, "AbsorberUp");
    Transform& down = Need(wheel.AbsorberDown, "AbsorberDown");
    // The vehicle's forward serves as up, so the absorbers keep their roll relative to the body as
    // it tilts.
    Face(up, down, transform().forward());
}

void SuspensionOffroadCar::DoArms(OffroadWheel& wheel) {
    Transform* a1 = Maybe(wheel.Arm1);
    Transform* a2 = Maybe(wheel.Arm2);
    if (!a1 && !a2) return;
    // One end without the other is a fault: each aims at the other.
    if (a1) Look(*a1, Need(wheel.Arm2, "Arm2"), a1->parent() ? a1->parent()->up() : glm::vec3(0, 1, 0));
    if (a2) Look(*a2, Need(wheel.Arm1, "Arm1"), a2->parent() ? a2->parent()->up() : glm::vec3(0, 1, 0));
}

void SuspensionOffroadCar::DoSprings(OffroadWheel& wheel) {
    const float s = glm::distance(Need(wheel.AbsorberUp, "AbsorberUp").position(),
                                  Need(wheel.AbsorberDown, "AbsorberDown").position());
    // Stretches the spring along its z to fill the space between the mounts less the gap: 0.6
    // apart gives 0.5 / 0.4953, about 1.01, and 0.35 gives about 0.5. The absorbers' mounts must
    // be in place first.
    Need(wheel.Spring, "Spring").set_localScale({1.0f, 1.0f, (s - kSpringGap) / kSpringLength});
}

// ---------------------------------------------------------------- linkage

void SuspensionOffroadCar::DoCardans() {
    OtherOffroadElements& o = otherElements;
    Transform& f2 = Need(o.FrontCardan2, "FrontCardan2");
    Transform& f3 = Need(o.FrontCardan3, "FrontCardan3");
    Transform& f4 = Need(o.FrontCardan4, "FrontCardan4");
    // Pieces 2 and 3 are never spun directly. They take piece 4's up, which turns as piece 4
    // spins, and so roll along with the shaft.
    Face(f2, f3, f4.up());
    Transform& r2 = Need(o.RearCardan2, "RearCardan2");
    Transform& r3 = Need(o.RearCardan3, "RearCardan3");
    Transform& r4 = Need(o.RearCardan4, "RearCardan4");
    Face(r2, r3, r4.up());
    Transform* rr1 = Maybe(o.RearRearCardan1);
    Transform* rr2 = Maybe(o.RearRearCardan2);
    Transform* rr3 = Maybe(o.RearRearCardan3);
    Transform* rr4 = Maybe(o.RearRearCardan4);
    // The second rear shaft is optional and is aimed only when complete. Its two middle pieces
    // take their ups from different ends, hence two looks instead of Face.
    if (rr1 && rr2 && rr3 && rr4) {
        Look(*rr2, *rr3, rr1->up());
        Look(*rr3, *rr2, rr4->up());
    }
    // This game has no editor: its re-layouts run with the game, so the shafts always spin.
    const float a = WheelAt(0).AngularVelocity;
    // Wheel 0's spin drives all the shafts. Pieces 1 and 4 get opposite signs, which is the same
    // turn in space where their z axes point opposite ways.
    const glm::quat forward = SpinTurn(a), back = SpinTurn(-a);
    Spin(f4, forward);
    Spin(Need(o.FrontCardan1, "FrontCardan1"), back);
    Spin(r4, forward);
    Spin(Need(o.RearCardan1, "RearCardan1"), back);
    if (rr1) Spin(*rr1, back);
    if (rr4) Spin(*rr4, back);
}

void SuspensionOffroadCar::DoSteeringWheel() {
    OtherOffroadElements& o = otherElements;
    Transform& wheel = Need(o.SteeringWheel, "SteeringWheel");
    Transform& shaft1 = Need(o.SteeringShaft1, "SteeringShaft1");
    // Shaft 2's right axis serves as the up, so the steering wheel rolls when DoSteering turns
    // that shaft. Shaft 1 gets the reversed up.
    Face(wheel, shaft1, Need(o.SteeringShaft2, "SteeringShaft2").right(), true);
}

void SuspensionOffroadCar::DoTieRods() {
    OtherOffroadElements& o = otherElements;
    Transform& t1 = Need(o.TieRod1, "TieRod1");
    Transform& t2 = Need(o.TieRod2, "TieRod2");
    Transform& t3 = Need(o.TieRod3, "TieRod3");
    Transform& t4 = Need(o.TieRod4, "TieRod4");
    // Each pair aims at the other's position with the world's up, so the rods follow whatever
    // their ends hang on.
    Face(t1, t2);
    Face(t3, t4);
}

void SuspensionOffroadCar::DoSteering() {
    OtherOffroadElements& o = otherElements;
    const float m = SmoothedSteeringAngle;
    // The rod turns against the steering angle, the opposite way to the knuckles.
    Need(o.SteeringRod, "SteeringRod").set_localRotation(steeringRodTurn_.Of({0.0f, -m, 0.0f}));
    // Straight ahead is 270 about y, and the multiplier gears the shaft up from the road wheels:
    // 10 degrees at a multiplier of 5 gives 320. A multiplier of 0 keeps the shaft still.
    Need(o.SteeringShaft2, "SteeringShaft2")
        .set_localRotation(steeringShaftTurn_.Of({90.0f, m * SteeringAngleMultiplier + 270.0f, 0.0f}));
    Transform& k0 = Need(WheelAt(0).Knuckle, "Knuckle of wheel 0");
    // Wheel 0's knuckle as wheel 1's, through its Euler angles.
    const glm::quat k1 = Need(WheelAt(1).Knuckle, "Knuckle of wheel 1").localRotation();
    // The trip through Euler angles is made only when wheel 1's knuckle has changed since the last
    // call.
    if (!(k1 == copiedKnuckle_)) {
        copiedKnuckle_ = k1;
        copiedKnuckleTurn_ = engine::QuatFromEuler(engine::EulerFromQuat(k1));
    }
    k0.set_localRotation(copiedKnuckleTurn_);
}

void SuspensionOffroadCar::DoAxles() {
    OtherOffroadElements& o = otherElements;
    // Poses one axle piece: it takes its height from wheel h and points at wheel t, both from the
    // poses read in this step.
    auto axle = [&](const engine::Ref<engine::GameObject>& piece, const char* name, std::size_t h, std::size_t t,
                    glm::vec3 up) {
        Transform& l = Need(piece, name);
        const glm::vec3 height = WheelAt(h).WCPosition, target = WheelAt(t).WCPosition;
        glm::vec3 p = l.localPosition();
        // Only the height follows the wheel, converted to the parent's space; x and z stay where
        // DoSuspensionWidth put them.
        p.y = l.parent() ? l.parent()->InverseTransformPoint(height).y : height.y;
        l.set_localPosition(p);
        // The direction starts from the piece's new position, so the height must be set first.
        l.set_rotation(engine::LookRotation(target - l.position(), up));
    };
    axle(o.FrontLeftAxle, "FrontLeftAxle", 0, 1, -transform().forward());
    axle(o.RearLeftAxle, "RearLeftAxle", 2, 3, transform().up());
    if (Wheels.size() > 4) axle(o.RearRearLeftAxle, "RearRearLeftAxle", 4, 5, transform().up());
}

// ---------------------------------------------------------------- tuning

void SuspensionOffroadCar::DoSuspensionWidth() {
    OtherOffroadElements& o = otherElements;
    const float W = SuspensionWidth, F = FrontAxleOffset, R = RearAxlesOffset, RR = RearRearAxlesOffset;
    const float A = AbsorbersOffset;
    // More than four wheels counts as six: with five, the first use of wheel 5 throws and the rest
    // of the pass is skipped.
    const bool six = Wheels.size() > 4;
    // Places are counted from the design positions, not the current ones, so calling this again
    // with the same values moves nothing further.
    Need(o.FrontLeftAxle, "FrontLeftAxle").set_localPosition(o.FrontLeftAxleDefPos + glm::vec3(-W, 0, F));
    Need(o.FrontMiddleAxle, "FrontMiddleAxle").set_localPosition(o.FrontMiddleAxleDefPos + glm::vec3(0, 0, W));
    // The right pieces use no design position: they sit W from their parent's origin.
    Need(o.FrontRightAxle, "FrontRightAxle").set_localPosition({W, 0, 0});
    Need(o.RearLeftAxle, "RearLeftAxle").set_localPosition(o.RearLeftAxleDefPos + glm::vec3(-W, 0, -R));
    Need(o.RearMiddleAxle, "RearMiddleAxle").set_localPosition(o.RearMiddleAxleDefPos + glm::vec3(0, 0, W));
    Need(o.RearRightAxle, "RearRightAxle").set_localPosition({W, 0, 0});
    if (six) {
        // The second rear axle moves with the first and then by its own offset: R 0.1 and RR 0.05
        // put it 0.15 back.
        Need(o.RearRearLeftAxle, "RearRearLeftAxle")
            .set_localPosition(o.RearRearLeftAxleDefPos + glm::vec3(-W, 0, -(R + RR)));
        Need(o.RearRearMiddleAxle, "RearRearMiddleAxle")
            .set_localPosition(o.RearRearMiddleAxleDefPos + glm::vec3(0, 0, W));
        Need(o.RearRearRightAxle, "RearRearRightAxle").set_localPosition({W, 0, 0});
    }
    Need(o.Steering, "Steering").set_localPosition(o.SteeringDefPos + glm::vec3(0, 0, F));
    // Each wheel: its upper absorber mount (pulled in by A) and its collider, moved out on its side.
    auto corner = [&](std::size_t i, float side, float along) {
        OffroadWheel& w = WheelAt(i);
        Need(w.AbsorberUp, "AbsorberUp").set_localPosition(w.AbsorberUpDefPos + glm::vec3(side * (W - A), 0, along));
        Need(w.wheelCollider).transform().set_localPosition(w.WheelColliderDefPos + glm::vec3(side * W, 0, along));
    };
    corner(0, -1.0f, F);
    corner(1, 1.0f, F);
    corner(2, -1.0f, -R);
    corner(3, 1.0f, -R);
    if (six) {
        corner(4, -1.0f, -(R + RR));
        corner(5, 1.0f, -(R + RR));
    }
    Need(o.CenterLeft, "CenterLeft").set_localPosition({-W, 0, 0});
    Need(o.CenterRight, "CenterRight").set_localPosition({W, 0, 0});
}

void SuspensionOffroadCar::DoWheelsRadiusWidth() {
    for (OffroadWheel& w : Wheels) {
        Need(w.Wheel, "Wheel").set_localScale({WheelsRadius, WheelsRadius, WheelsWidth});
        // The collider must grow with the model or the wheel would float or sink: scale 1.2 gives
        // a radius of 0.48. The width changes only the model.
        Need(w.wheelCollider).set_radius(WheelsRadius * kColliderRadiusPerScale);
    }
}

void SuspensionOffroadCar::DoCenterHeight() {
    // Counted from the design position, so a height of 0 puts the part back where it was built.
    Need(otherElements.CenterMiddle, "CenterMiddle").set_localPosition(otherElements.CenterDefPos + glm::vec3(0, CenterHeight, 0));
}

void SuspensionOffroadCar::DoSteeringWheelOffset() {
    // Moves the wheel only; DoSteeringWheel then has to aim it and the shaft at each other again,
    // as Relayout does.
    Need(otherElements.SteeringWheel, "SteeringWheel")
        .set_localPosition(otherElements.SteeringWheelDefPos +
                           glm::vec3(SteeringWheelOffset_X, SteeringWheelOffset_Y, SteeringWheelOffset_Z));
}

}  // namespace game
