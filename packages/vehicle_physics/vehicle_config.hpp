#pragma once
// What a vehicle is made of, as numbers: the presets' files (vehicle_file.hpp)
// change what differs from these defaults, the builder turns them into
// objects, the controller drives by them.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/wheel_collider.hpp"
#include "packages/vehicle_physics/surfaces.hpp"

namespace vehicle_physics {

struct EngineConfig {
    float maxTorque = 190.0f;  // N m at the top of the curve
    float idleRpm = 900.0f;
    float maxRpm = 6000.0f;    // the limiter cuts the fuel here
    // (rpm, share of maxTorque) at full throttle, by rising rpm; straight
    // lines between points, flat beyond the ends.
    std::vector<std::pair<float, float>> torqueCurve{{1000.0f, 0.62f}, {2500.0f, 0.9f}, {3800.0f, 1.0f},
                                                     {5200.0f, 0.9f}, {6000.0f, 0.75f}};
    // Engine braking off the throttle at maxRpm, as a share of maxTorque;
    // it falls in a straight line to nothing at idle.
    float frictionShare = 0.12f;

    float CurveAt(float rpm) const;                        // share of maxTorque
    float TorqueAt(float rpm) const { return maxTorque * CurveAt(rpm); }  // N m at full throttle
};

// A simple automatic: a torque converter that lets the engine rev up to its
// stall speed with the vehicle still (and multiplies torque while it slips),
// and gears chosen by engine speed.
struct GearboxConfig {
    std::vector<float> forwardRatios{3.5f, 2.1f, 1.45f, 1.1f, 0.88f};
    float reverseRatio = 3.4f;
    float finalDrive = 4.2f;
    float efficiency = 0.9f;
    float upshiftRpm = 5300.0f;
    float downshiftRpm = 2300.0f;
    float shiftTime = 0.25f;     // seconds without drive while the gear changes
    float stallRpm = 2600.0f;    // the converter lets the engine spin up to this at a standstill
    float stallTorqueRatio = 1.9f;  // torque multiplication at stall, 1 once coupled
};

enum class DriveLayout { Front, Rear, All };

// One axle: where it sits and what its wheels do.
struct AxleConfig {
    float z = 0.0f;  // along the body, metres from its centre
    bool steers = false;
    bool drives = false;
    bool handbrake = false;
    float brakeShare = 0.5f;  // of the vehicle's brake torque, split between the axle's two wheels
};

// The tyres on each kind of ground: shares of the surface's grip and rolling
// drag in the surfaces' table, by Surface; 1 keeps the table's figure. Knobbly
// tyres keep more of it in mud and snow, road tyres more on the road.
struct TyreConfig {
    std::array<float, kSurfaceCount> grip{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, kSurfaceCount> drag{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    float Grip(Surface s) const { return grip[static_cast<std::size_t>(s)]; }
    float Drag(Surface s) const { return drag[static_cast<std::size_t>(s)]; }
    // What these tyres get on the surface: its grip (wet or dry) and rolling drag, times their shares.
    float GripOn(const SurfaceTable& table, Surface s, bool wet) const { return table.Grip(s, wet) * Grip(s); }
    float DragOn(const SurfaceTable& table, Surface s) const { return table[s].drag * Drag(s); }
};

// How the procedural model looks; the shapes differ per kind.
enum class BodyStyle { Hatchback, MonsterTruck, Jeep, Pickup, LongJeep };

struct VehicleConfig {
    std::string name;
    BodyStyle style = BodyStyle::Jeep;
    float mass = 1500.0f;  // kg

    // The body: a chassis box centred on the object's origin, a cabin on top.
    glm::vec3 chassisSize{1.8f, 0.6f, 4.0f};
    glm::vec3 cabinSize{1.6f, 0.7f, 2.0f};
    float cabinZ = -0.2f;
    // Centre of mass in the body's axes: low, for stability.
    glm::vec3 centerOfMass{0.0f, -0.25f, 0.0f};

    // Wheels: two per axle, `track` apart between their centres. Unless told
    // otherwise two axles: the front one steers, both drive, the rear one
    // holds the handbrake, and the brakes lean to the front, where the weight
    // goes when braking.
    std::vector<AxleConfig> axles{{1.3f, true, true, false, 0.6f}, {-1.3f, false, true, true, 0.4f}};
    float track = 1.55f;
    float wheelRadius = 0.4f;
    float wheelWidth = 0.28f;
    float wheelMass = 25.0f;
    // Height of the wheel mounts (top of the suspension travel) in body axes.
    float mountY = -0.1f;

    // Suspension: travel, the rest point along it, and the spring and damper
    // given as the corner's bounce frequency and its share of critical damping.
    float suspensionDistance = 0.4f;
    float suspensionTarget = 0.3f;
    float springFrequency = 1.5f;  // Hz
    float dampingRatio = 0.35f;
    // Anti-roll bars: N per metre of difference in travel across an axle.
    float antiRoll = 8000.0f;
    // Tyre forces act this share of the way from the ground up to the centre
    // of mass: the higher, the less the body leans and the harder it is to tip.
    float forceAppShare = 0.55f;

    engine::WheelFrictionCurve forwardFriction{0.1f, 1.05f, 0.6f, 0.8f, 1.0f};
    engine::WheelFrictionCurve sidewaysFriction{0.15f, 1.05f, 0.5f, 0.85f, 1.0f};
    TyreConfig tyres{};

    EngineConfig engine{};
    GearboxConfig gearbox{};
    float topSpeedKmh = 150.0f;
    float dragArea = 0.75f;  // drag coefficient times frontal area, m^2

    float maxSteerAngle = 35.0f;   // degrees at a standstill
    float highSpeedSteer = 0.35f;  // share of it left at steerFadeKmh and above
    float steerFadeKmh = 110.0f;
    // Seconds the steering takes from straight ahead to full lock: standing
    // still, and at steerFadeKmh and above (between them in proportion to the
    // speed). Coming back towards straight takes half as long. Whoever steers
    // (keys, pad, touch, the autopilot) is eased so.
    float steerTime = 0.2f;
    float highSpeedSteerTime = 0.6f;

    // N m over all wheels at full brake; a vehicle file that gives none
    // brakes as hard as its tyres grip (GripBrakeTorque), likewise the handbrake.
    float brakeTorque = 4000.0f;
    // Eases a wheel's brake while it locks, so the tyre keeps its grip and steering.
    bool antiLock = true;
    // Eases a driven wheel's torque while it spins, likewise.
    bool tractionControl = true;
    float handbrakeTorque = 3000.0f;  // N m on each handbrake wheel

    glm::vec4 paint{0.8f, 0.2f, 0.1f, 1.0f};
    glm::vec4 trim{0.15f, 0.15f, 0.15f, 1.0f};

    // Spring rate and damper of one corner from the frequency and damping ratio.
    float SpringRate() const;
    float DamperRate() const;
    // How far the body's origin sits above flat ground with the vehicle at rest.
    float RestHeight() const;
    int wheelCount() const { return static_cast<int>(axles.size()) * 2; }
};

}  // namespace vehicle_physics
