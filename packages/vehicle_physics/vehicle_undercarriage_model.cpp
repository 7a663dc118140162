// The undercarriage: the frame, beam axles with their differentials, the
// wheel corners (hub, wheel, knuckle, shock absorber, trailing arm), drive
// shafts, the steering gear and tie rods; every part an animated rig moves
// is named and listed in VehicleParts.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/render/mesh.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"
#include "packages/vehicle_physics/vehicle_model_kit.hpp"

namespace vehicle_physics::model {

using engine::GameObject;
using engine::Mesh;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Length of the coil at scale 1, and the gap it leaves at each absorber end.
constexpr float kSpringLength = 0.4953054f;
constexpr float kSpringGap = 0.05f;
// How far a rig may move each side of an axle out (or a joint's ends apart):
// bars that join moving pieces reach this much past their joint, so no gap opens.
constexpr float kRigReach = 0.5f;

// Turns a onto b (its +z towards b) and b onto a, as the ends of a rod.
void FacePair(GameObject* a, GameObject* b, glm::vec3 up = {0, 1, 0}) {
    glm::vec3 pa = a->transform().position(), pb = b->transform().position();
    a->transform().LookAt(pb, up);
    b->transform().LookAt(pa, up);
}

// A rod between two ends: each end draws its half, and reaches on past the
// middle so the rod stays whole when a rig pulls its ends apart.
void RodHalves(GameObject* a, GameObject* b, float radius, MaterialPtr material) {
    float d = glm::distance(a->transform().position(), b->transform().position());
    float half = std::min(0.5f * d + 0.5f * kRigReach, 0.95f * d);
    Solid(a, BarZ(radius, 0.0f, half, 8), material);
    Solid(b, BarZ(radius, 0.0f, half, 8), std::move(material));
}

const char* const kAxleNames[] = {"Front", "Rear", "RearRear"};

// The measures the undercarriage is laid out by, and where its parts go.
struct Chassis {
    const VehicleConfig& s;
    GameObject* root;
    const Palette& pal;
    VehicleParts& parts;
    float hw = 0.5f * s.track;
    float hubY = RestHubY(s);
    int axleCount = std::min(static_cast<int>(s.axles.size()), 3);
    float zMid = 0.0f;  // between the axles
    GameObject* under = nullptr;
    GameObject* centre = nullptr;  // the transfer case
    // Each axle's differential; by wheel, the knuckles (null where a wheel does not steer).
    std::vector<GameObject*> middles = std::vector<GameObject*>(static_cast<std::size_t>(axleCount), nullptr);
    std::vector<GameObject*> knuckles = std::vector<GameObject*>(static_cast<std::size_t>(axleCount * 2), nullptr);
};

// The frame: two rails along the body; the transfer case between the axles,
// and the cross member it hangs from.
void FrameAndTransferCase(Chassis& ch) {
    const VehicleConfig& s = ch.s;
    const float hw = ch.hw;
    OtherOffroadParts& o = ch.parts.otherElements;
    float frameLen = s.chassisSize.z * 0.9f;
    MeshPtr rails = Merge({BoxAt({0.1f, 0.12f, frameLen}, {-hw + 0.42f, 0, 0}), BoxAt({0.1f, 0.12f, frameLen}, {hw - 0.42f, 0, 0})});
    Piece(ch.under, "Frame", {0, -0.5f * s.chassisSize.y - 0.06f, 0}, rails, ch.pal.metal);

    for (int a = 0; a < ch.axleCount; ++a) ch.zMid += s.axles[static_cast<std::size_t>(a)].z;
    ch.zMid = ch.axleCount ? ch.zMid / ch.axleCount : 0.0f;
    float centreY = std::min(ch.hubY + 0.08f, -0.5f * s.chassisSize.y - 0.1f);
    GameObject* centre = Piece(ch.under, "CenterMiddle", {0, centreY, ch.zMid}, Mesh::Box({0.3f, 0.24f, 0.36f}), ch.pal.metal);
    o.CenterMiddle = centre;
    o.CenterDefPos = centre->transform().localPosition();
    // Each side's piece reaches past the middle, for a rig that moves them apart.
    const float side = hw - 0.35f, reach = std::min(kRigReach, side);
    o.CenterLeft = Piece(centre, "CenterLeft", {0, 0, 0}, BoxAt({side + reach, 0.06f, 0.1f}, {0.5f * (reach - side), 0.0f, 0.0f}), ch.pal.metal);
    o.CenterRight = Piece(centre, "CenterRight", {0, 0, 0}, BoxAt({side + reach, 0.06f, 0.1f}, {0.5f * (side - reach), 0.0f, 0.0f}), ch.pal.metal);
    ch.centre = centre;
}

// A beam axle in three pieces: the left one from the left hub aimed at the
// right wheel, the differential in the middle, the right one out to the right
// hub. Returns the left and right pieces.
std::pair<GameObject*, GameObject*> BeamAxle(Chassis& ch, int a) {
    const AxleConfig& ax = ch.s.axles[static_cast<std::size_t>(a)];
    const float hw = ch.hw;
    const std::string name = kAxleNames[a];
    OtherOffroadParts& o = ch.parts.otherElements;
    // The halves reach past the middle, so a rig that moves them apart leaves no gap.
    GameObject* left = Piece(ch.under, name + "LeftAxle", {-hw, ch.hubY, ax.z}, BarZ(0.055f, 0.0f, hw + kRigReach, 10), ch.pal.metal);
    left->transform().set_localRotation(Yaw(90.0f));
    GameObject* middle = Part(left, name + "MiddleAxle", {0, 0, hw}, Yaw(-90.0f));
    Solid(middle, Merge({Mesh::Sphere(0.17f, 14, 10), BoxAt({0.16f, 0.16f, 0.2f}, {0, 0, ax.z > ch.zMid ? -0.12f : 0.12f})}),
          ch.pal.metal);
    GameObject* right = Piece(middle, name + "RightAxle", {0, 0, 0}, BarX(0.055f, -kRigReach, hw, 10), ch.pal.metal);
    ch.middles[static_cast<std::size_t>(a)] = middle;
    if (a == 0) {
        o.FrontLeftAxle = left, o.FrontMiddleAxle = middle, o.FrontRightAxle = right;
        o.FrontLeftAxleDefPos = left->transform().localPosition();
        o.FrontMiddleAxleDefPos = middle->transform().localPosition();
    } else if (a == 1) {
        o.RearLeftAxle = left, o.RearMiddleAxle = middle, o.RearRightAxle = right;
        o.RearLeftAxleDefPos = left->transform().localPosition();
        o.RearMiddleAxleDefPos = middle->transform().localPosition();
    } else {
        o.RearRearLeftAxle = left, o.RearRearMiddleAxle = middle, o.RearRearRightAxle = right;
        o.RearRearLeftAxleDefPos = left->transform().localPosition();
        o.RearRearMiddleAxleDefPos = middle->transform().localPosition();
    }
    return {left, right};
}

// An upright kingpin with the steering arm reaching back from it, and the
// axle shaft's joints inside it, turning with the wheel.
void Knuckle(Chassis& ch, GameObject* hub, int wi, float inward, OffroadWheelParts& wp) {
    const VehicleConfig& s = ch.s;
    MeshPtr kingpin = Moved(BarZ(0.05f, -0.12f, 0.12f, 8), glm::rotate(glm::mat4(1.0f), kPi * 0.5f, glm::vec3(1, 0, 0)));
    GameObject* knuckle = Piece(hub, "Knuckle", {inward * (0.5f * s.wheelWidth + 0.06f), 0, 0},
                                Merge({kingpin, BoxAt({0.05f, 0.05f, 0.2f}, {0, -0.02f, -0.1f})}), ch.pal.metal);
    wp.Knuckle = knuckle;
    ch.knuckles[static_cast<std::size_t>(wi)] = knuckle;
    for (int j = 1; j <= 2; ++j) {
        GameObject* joint = Part(hub, "SteeringJoint" + std::to_string(j),
                                 {inward * (0.5f * s.wheelWidth + 0.02f + 0.07f * j), 0, 0}, Yaw(inward * 90.0f));
        Solid(joint, Merge({BarZ(0.035f, -0.03f, 0.03f, 8), BoxAt({0.1f, 0.025f, 0.025f}, {0, 0, 0})}), ch.pal.chrome);
        (j == 1 ? wp.SteeringJoint1 : wp.SteeringJoint2) = joint;
    }
}

// Shock absorber: lower half on the axle, upper half on the body above it
// (on the wheel's mount, returned), the coil spring between them.
GameObject* Absorber(Chassis& ch, const AxleConfig& ax, int side, const std::string& wn, GameObject* hub,
                     OffroadWheelParts& wp) {
    const VehicleConfig& s = ch.s;
    const float inward = -static_cast<float>(side);
    float absX = inward * (0.5f * s.wheelWidth + 0.2f);
    GameObject* down = Part(hub, "AbsorberDown", {absX, 0.08f, 0.12f});
    GameObject* mount = Part(ch.under, wn + "Mount", {0, 0, 0});
    float upY = std::max(ch.hubY + 0.08f + 0.55f, s.mountY + 0.15f);
    glm::vec3 hubLocal = {side * ch.hw + absX, ch.hubY + 0.08f, ax.z + 0.12f};
    GameObject* up = Part(mount, "AbsorberUp", {hubLocal.x - inward * 0.06f, upY, hubLocal.z});
    wp.AbsorberUp = up;
    wp.AbsorberDown = down;
    wp.AbsorberUpDefPos = up->transform().localPosition();
    FacePair(up, down, ch.root->transform().forward());
    float d = glm::distance(up->transform().position(), down->transform().position());
    Solid(up, BarZ(0.045f, 0.0f, 0.55f * d, 10), ch.pal.trim);
    Solid(down, BarZ(0.028f, 0.0f, 0.6f * d, 8), ch.pal.chrome);
    GameObject* spring = Part(up, "Spring", {0, 0, kSpringGap});
    MeshPtr coil = BarZ(0.075f, 0.0f, 0.012f, 12);
    for (int i = 1; i <= 9; ++i)
        coil = Merge({coil, BarZ(0.075f, kSpringLength * i / 9.0f - 0.012f, kSpringLength * i / 9.0f, 12)});
    coil = Merge({coil, BarZ(0.012f, 0.0f, kSpringLength, 4)});
    Solid(spring, coil, Paint({0.85f, 0.65f, 0.1f, 1.0f}, 0.5f));
    spring->transform().set_localScale({1.0f, 1.0f, std::max(d - 2.0f * kSpringGap, 0.01f) / kSpringLength});
    wp.Spring = spring;
    return mount;
}

// One wheel's corner: the hub on the axle end, the wheel model, the knuckle
// of a steered wheel, the shock absorber and the trailing arm to the frame.
void WheelCorner(Chassis& ch, int a, int side, GameObject* left, GameObject* right,
                 const std::vector<engine::WheelCollider*>& colliders) {
    const VehicleConfig& s = ch.s;
    const AxleConfig& ax = s.axles[static_cast<std::size_t>(a)];
    const float hw = ch.hw;
    const int wi = a * 2 + (side > 0 ? 1 : 0);
    OffroadWheelParts& wp = ch.parts.Wheels[static_cast<std::size_t>(wi)];
    const std::string wn = kWheelNames[wi];
    const float inward = -static_cast<float>(side);  // +x on the left, -x on the right
    // The hub rides on the axle end, square to the body.
    GameObject* hub = side < 0 ? Part(left, wn + "Hub", {0, 0, 0}, Yaw(-90.0f)) : Part(right, wn + "Hub", {hw, 0, 0});
    if (wi < static_cast<int>(colliders.size()) && colliders[static_cast<std::size_t>(wi)]) {
        engine::WheelCollider* wc = colliders[static_cast<std::size_t>(wi)];
        wp.wheelCollider = wc;
        wp.WheelColliderDefPos = wc->transform().localPosition();
    }
    GameObject* wheel = Part(hub, "Wheel", {0, 0, 0}, Yaw(90.0f));
    wheel->transform().set_localScale({s.wheelRadius / kModelWheelRadius, s.wheelRadius / kModelWheelRadius, 1.0f});
    WheelModel(wheel, s.wheelWidth, ch.pal);
    wp.Wheel = wheel;

    if (ax.steers) Knuckle(ch, hub, wi, inward, wp);
    GameObject* mount = Absorber(ch, ax, side, wn, hub, wp);

    // A trailing arm from the frame to the axle.
    float towardCentre = ax.z > ch.zMid ? -1.0f : 1.0f;
    GameObject* arm2 = Part(hub, "Arm2", {inward * (0.5f * s.wheelWidth + 0.3f), -0.06f, 0});
    GameObject* arm1 = Part(mount, "Arm1", {side * (hw - 0.42f), -0.5f * s.chassisSize.y - 0.06f, ax.z + towardCentre * 0.75f});
    FacePair(arm1, arm2, ch.root->transform().up());
    RodHalves(arm1, arm2, 0.035f, ch.pal.metal);
    wp.Arm1 = arm1;
    wp.Arm2 = arm2;
}

// A drive shaft from a differential to the transfer case (or to the next
// axle): ends 1 and 4 are the spinning yokes (1 at the axle, 4 at the other
// end), 2 and 3 the halves.
void DriveShaft(const Chassis& ch, GameObject* axleMiddle, GameObject* other, const std::string& prefix, bool atCentre,
                engine::Ref<GameObject>& end1, engine::Ref<GameObject>& end2, engine::Ref<GameObject>& end3,
                engine::Ref<GameObject>& end4) {
    const engine::Transform& root = ch.root->transform();
    // Where the shaft leaves the differential, and where it meets the case (or the next axle).
    glm::vec3 from = axleMiddle->transform().position();
    glm::vec3 to = other->transform().position();
    glm::vec3 dir = glm::normalize(to - from);
    glm::vec3 a = axleMiddle->transform().InverseTransformPoint(from + dir * 0.18f);
    glm::vec3 b = other->transform().InverseTransformPoint(to - dir * (atCentre ? 0.2f : 0.18f));
    GameObject* e1 = Part(axleMiddle, prefix + "1", a);
    GameObject* e2 = Part(axleMiddle, prefix + "2", a);
    GameObject* e3 = Part(other, prefix + "3", b);
    GameObject* e4 = Part(other, prefix + "4", b);
    e1->transform().LookAt(e4->transform().position(), root.up());
    e4->transform().LookAt(e1->transform().position(), root.up());
    FacePair(e2, e3, e4->transform().up());
    MeshPtr yoke = Merge({BarZ(0.045f, 0.0f, 0.05f, 10), BoxAt({0.12f, 0.03f, 0.03f}, {0, 0, 0.05f})});
    Solid(e1, yoke, ch.pal.chrome);
    Solid(e4, yoke, ch.pal.chrome);
    RodHalves(e2, e3, 0.03f, ch.pal.metal);
    end1 = e1, end2 = e2, end3 = e3, end4 = e4;
}

void DriveShafts(const Chassis& ch) {
    OtherOffroadParts& o = ch.parts.otherElements;
    if (ch.axleCount >= 1)
        DriveShaft(ch, ch.middles[0], ch.centre, "FrontCardan", true, o.FrontCardan1, o.FrontCardan2, o.FrontCardan3,
                   o.FrontCardan4);
    if (ch.axleCount >= 2)
        DriveShaft(ch, ch.middles[1], ch.centre, "RearCardan", true, o.RearCardan1, o.RearCardan2, o.RearCardan3,
                   o.RearCardan4);
    if (ch.axleCount >= 3)
        DriveShaft(ch, ch.middles[2], ch.middles[1], "RearRearCardan", false, o.RearRearCardan1, o.RearRearCardan2,
                   o.RearRearCardan3, o.RearRearCardan4);
}

// The cockpit's steering wheel: a ring of twelve segments, a cross bar and the hub.
MeshPtr SteeringWheelMesh() {
    MeshPtr ring;
    for (int i = 0; i < 12; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / 12.0f;
        glm::mat4 xf = glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 0, 1)) * glm::translate(glm::mat4(1.0f), {0.0f, 0.17f, 0.0f});
        MeshPtr seg = Moved(Mesh::Box({0.095f, 0.03f, 0.03f}), xf);
        ring = ring ? Merge({ring, seg}) : seg;
    }
    return Merge({ring, BoxAt({0.3f, 0.03f, 0.02f}, {0, 0, 0}), BarZ(0.035f, 0.0f, 0.06f, 8)});
}

// The steering box on the frame ahead of the front axle on the driver's side,
// its arm, and the column up to the cockpit wheel. Returns the arm.
GameObject* SteeringGear(const Chassis& ch, GameObject* body) {
    const VehicleConfig& s = ch.s;
    OtherOffroadParts& o = ch.parts.otherElements;
    const float frontZ = ch.axleCount ? s.axles[0].z : 0.0f;
    GameObject* box = Piece(ch.under, "Steering", {-ch.hw + 0.45f, ch.hubY + 0.16f, frontZ + 0.22f},
                            Mesh::Box({0.16f, 0.14f, 0.2f}), ch.pal.metal);
    o.Steering = box;
    o.SteeringDefPos = box->transform().localPosition();
    GameObject* rod = Piece(box, "SteeringRod", {0, -0.1f, 0}, BoxAt({0.04f, 0.04f, 0.2f}, {0, 0, -0.1f}), ch.pal.metal);
    o.SteeringRod = rod;
    GameObject* shaft2 = Part(box, "SteeringShaft2", {0, 0.07f, 0});
    shaft2->transform().set_localEulerAngles({90.0f, 270.0f, 0.0f});
    Solid(shaft2, BarZ(0.022f, -0.22f, 0.0f, 8), ch.pal.chrome);
    o.SteeringShaft2 = shaft2;
    GameObject* shaft1 = Part(ch.under, "SteeringShaft1", box->transform().localPosition() + glm::vec3(0.05f, 0.3f, -0.15f));
    o.SteeringShaft1 = shaft1;
    const glm::vec3 k = s.cabinSize;
    float dashZ = s.cabinZ + 0.5f * k.z - std::min(0.45f, 0.3f * k.z);
    GameObject* cockpit = Part(body, "SteeringWheel", {-0.25f * std::max(k.x, 1.2f), 0.5f * s.chassisSize.y + 0.38f, dashZ});
    o.SteeringWheel = cockpit;
    o.SteeringWheelDefPos = cockpit->transform().localPosition();
    glm::vec3 shaftRight = shaft2->transform().right();
    cockpit->transform().LookAt(shaft1->transform().position(), shaftRight);
    shaft1->transform().LookAt(cockpit->transform().position(), -shaftRight);
    Solid(cockpit, SteeringWheelMesh(), ch.pal.trim);
    Solid(shaft1, BarZ(0.02f, 0.0f, glm::distance(shaft1->transform().position(), cockpit->transform().position()), 8),
          ch.pal.metal);
    return rod;
}

// The tie rod joins the two knuckle arms; the drag link runs from the
// steering arm to the left knuckle.
void TieRods(const Chassis& ch, GameObject* rod) {
    const auto& knuckles = ch.knuckles;
    if (knuckles.size() < 2 || !knuckles[0] || !knuckles[1]) return;
    OtherOffroadParts& o = ch.parts.otherElements;
    GameObject* t1 = Part(knuckles[0], "TieRod1", {0, -0.02f, -0.19f});
    GameObject* t2 = Part(knuckles[1], "TieRod2", {0, -0.02f, -0.19f});
    GameObject* t3 = Part(rod, "TieRod3", {0, 0, -0.2f});
    GameObject* t4 = Part(knuckles[0], "TieRod4", {0, 0.09f, -0.15f});
    FacePair(t1, t2);
    FacePair(t3, t4);
    RodHalves(t1, t2, 0.022f, ch.pal.chrome);
    RodHalves(t3, t4, 0.022f, ch.pal.chrome);
    o.TieRod1 = t1, o.TieRod2 = t2, o.TieRod3 = t3, o.TieRod4 = t4;
}

}  // namespace

void UndercarriageModel(const VehicleConfig& s, GameObject* root, GameObject* body,
                        const std::vector<engine::WheelCollider*>& colliders, VehicleParts& parts, const Palette& pal) {
    Chassis ch{s, root, pal, parts};
    ch.under = Part(root, "Undercarriage", {0, 0, 0});
    parts.Wheels.assign(static_cast<std::size_t>(ch.axleCount * 2), OffroadWheelParts{});

    FrameAndTransferCase(ch);
    for (int a = 0; a < ch.axleCount; ++a) {
        auto [left, right] = BeamAxle(ch, a);
        for (int side : {-1, 1}) WheelCorner(ch, a, side, left, right, colliders);
    }
    DriveShafts(ch);
    GameObject* rod = SteeringGear(ch, body);
    TieRods(ch, rod);
}

}  // namespace vehicle_physics::model
