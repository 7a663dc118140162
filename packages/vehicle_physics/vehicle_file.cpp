/*
 * Turns the TOML text of a vehicle file into a VehicleConfig. Read starts from the struct's
 * defaults and hands each section to its own reader, which overwrites what the file gives and
 * leaves the rest, so a file may be as short as its differences. Order matters at one point: the
 * brake torques are worked out from the mass, wheel radius and friction already read. ParseVehicle
 * and LoadVehicleFile wrap Read and return either a finished config or an error text, while
 * VehicleOrDefaults logs the error and falls back to a config read from empty text.
 */
#include "packages/vehicle_physics/vehicle_file.hpp"

#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/data/data_file.hpp"

namespace vehicle_physics {

namespace {

using namespace engine::data;

// In m/s^2, the same figure the controller's traction control uses for the load of a wheel off the
// ground.
constexpr float kGravity = 9.81f;
// Far more than a vehicle file needs; it is read whole.
constexpr std::size_t kMostVehicleFileBytes = std::size_t{1} << 20;
// The builder makes at most three axles (six wheels).
constexpr std::size_t kMostAxles = 3;
constexpr std::size_t kMostCurvePoints = 16;
constexpr std::size_t kMostGears = 10;

glm::vec3 Vec3(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

// One range serves all three components, and a missing key leaves `into` as it was. `where` is the
// prefix that places the key in an error message, empty at the top level.
void OptionalVec3(const toml::table& t, std::string_view key, const std::string& where, glm::vec3& into, double lo,
                  double hi) {
    if (const toml::node* n = t.get(key)) into = Vec3(NumbersIn<3>(*n, where + std::string(key), lo, hi, "[x, y, z]"));
}

// Takes four numbers, so a file that sets a colour states its alpha too.
void OptionalColour(const toml::table& t, std::string_view key, glm::vec4& into) {
    if (const toml::node* n = t.get(key)) {
        auto c = NumbersIn<4>(*n, std::string(key), 0.0, 1.0, "[red, green, blue, alpha]");
        into = {c[0], c[1], c[2], c[3]};
    }
}

// Changes only the figures the table gives; the others keep the values `f` came in with, which
// differ between the forward and the sideways curve.
void Friction(const toml::table& root, std::string_view key, engine::WheelFrictionCurve& f) {
    const toml::node* n = root.get(key);
    if (!n) return;
    const std::string where = std::string(key) + ": ";
    const toml::table& t = Table(*n, std::string(key));
    OnlyKeys(t, {"extremum_slip", "extremum_value", "asymptote_slip", "asymptote_value", "stiffness"}, where);
    Optional(t, "extremum_slip", where, f.extremumSlip, 0.001, 10.0);
    Optional(t, "extremum_value", where, f.extremumValue, 0.0, 10.0);
    Optional(t, "asymptote_slip", where, f.asymptoteSlip, 0.001, 10.0);
    Optional(t, "asymptote_value", where, f.asymptoteValue, 0.0, 10.0);
    Optional(t, "stiffness", where, f.stiffness, 0.0, 10.0);
    // Checked on the merged curve: a file that gives just one of the two slips is held against the
    // default of the other. Equal slips fail too, since the curve needs some width between its
    // peak and its tail.
    if (f.asymptoteSlip <= f.extremumSlip) Fail(t, where + "asymptote_slip must be more than extremum_slip");
}

// [tyres]: grip = { mud = 1.2, ... } and drag = { ... }, shares by surface.
void Tyres(const toml::table& root, TyreConfig& tyres) {
    const toml::node* n = root.get("tyres");
    if (!n) return;
    const toml::table& t = Table(*n, "tyres");
    OnlyKeys(t, {"grip", "drag"}, "tyres: ");
    // Both arrays are indexed by Surface, so one loop fills either through its pointer. Surfaces
    // the file doesn't name keep their share of 1.
    for (auto [key, into] : {std::pair{"grip", &tyres.grip}, std::pair{"drag", &tyres.drag}}) {
        const toml::node* shares = t.get(key);
        if (!shares) continue;
        const std::string where = std::string("tyres: ") + key + ": ";
        const toml::table& by = Table(*shares, std::string("tyres: ") + key);
        for (auto&& [name, value] : by) {
            std::optional<Surface> s = SurfaceNamed(name.str());
            // Fail must not return: the next statement dereferences `s` and uses it as an array
            // index.
            if (!s) Fail(value, where + "no surface is called \"" + std::string(name.str()) + "\"");
            (*into)[static_cast<std::size_t>(*s)] = NumberIn(value, where + std::string(name.str()), 0.05, 5.0);
        }
    }
}

void Engine(const toml::table& root, EngineConfig& e) {
    const toml::node* n = root.get("engine");
    if (!n) return;
    const std::string where = "engine: ";
    const toml::table& t = Table(*n, "engine");
    OnlyKeys(t, {"max_torque", "idle_rpm", "max_rpm", "torque_curve", "friction_share"}, where);
    Optional(t, "max_torque", where, e.maxTorque, 1.0, 20000.0);
    Optional(t, "idle_rpm", where, e.idleRpm, 100.0, 20000.0);
    Optional(t, "max_rpm", where, e.maxRpm, 100.0, 20000.0);
    // Compares the merged values, after both have been read. With the default max_rpm of 6000, a
    // file that only sets idle_rpm = 6500 fails here.
    if (e.maxRpm <= e.idleRpm) Fail(t, where + "max_rpm must be more than idle_rpm");
    if (const toml::node* c = t.get("torque_curve")) {
        const toml::array& points = Array(*c, where + "torque_curve");
        if (points.empty()) Fail(points, where + "torque_curve needs at least one point");
        AtMost(points, kMostCurvePoints, where + "torque_curve point", "a torque curve", "points");
        // A given curve replaces the default one whole; points are not merged with it.
        e.torqueCurve.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::string what = where + "torque_curve point " + std::to_string(i + 1);
            // Both numbers of a point go through one range, wide enough for the rpm, so the share
            // needs its own tighter limit below.
            auto p = NumbersIn<2>(*points.get(i), what, 0.0, 20000.0, "[rpm, share of max_torque]");
            if (p[1] > 2.0f) Fail(*points.get(i), what + ": a share of max_torque must lie in 0 .. 2");
            // Strictly rising, because the curve runs in straight lines between neighbours and two
            // points at one rpm would leave a line of no width. Points at 1000, 2500 and 2500 fail
            // on point 3.
            if (!e.torqueCurve.empty() && p[0] <= e.torqueCurve.back().first)
                Fail(*points.get(i), what + ": the points go by rising rpm");
            e.torqueCurve.emplace_back(p[0], p[1]);
        }
    }
    Optional(t, "friction_share", where, e.frictionShare, 0.0, 1.0);
}

void Gearbox(const toml::table& root, GearboxConfig& g) {
    const toml::node* n = root.get("gearbox");
    if (!n) return;
    const std::string where = "gearbox: ";
    const toml::table& t = Table(*n, "gearbox");
    OnlyKeys(t,
             {"forward_ratios", "reverse_ratio", "final_drive", "efficiency", "upshift_rpm", "downshift_rpm",
              "shift_time", "stall_rpm", "stall_torque_ratio"},
             where);
    if (const toml::node* r = t.get("forward_ratios")) {
        const toml::array& ratios = Array(*r, where + "forward_ratios");
        if (ratios.empty()) Fail(ratios, where + "forward_ratios needs at least one gear");
        AtMost(ratios, kMostGears, where + "gear", "a gearbox", "forward gears");
        // As with the torque curve, the file's gears replace the default five, so a file with
        // three ratios makes a three-speed box.
        g.forwardRatios.clear();
        for (const toml::node& ratio : ratios) g.forwardRatios.push_back(NumberIn(ratio, where + "forward_ratios", 0.1, 20.0));
    }
    Optional(t, "reverse_ratio", where, g.reverseRatio, 0.1, 20.0);
    Optional(t, "final_drive", where, g.finalDrive, 0.5, 20.0);
    Optional(t, "efficiency", where, g.efficiency, 0.1, 1.0);
    Optional(t, "upshift_rpm", where, g.upshiftRpm, 100.0, 20000.0);
    Optional(t, "downshift_rpm", where, g.downshiftRpm, 100.0, 20000.0);
    // Keeps a band of engine speed between the two in which neither shift is due. The check sees
    // merged values: upshift_rpm = 2300 alone fails against the default downshift of 2300.
    if (g.downshiftRpm >= g.upshiftRpm) Fail(t, where + "downshift_rpm must be less than upshift_rpm");
    Optional(t, "shift_time", where, g.shiftTime, 0.0, 5.0);
    Optional(t, "stall_rpm", where, g.stallRpm, 100.0, 20000.0);
    Optional(t, "stall_torque_ratio", where, g.stallTorqueRatio, 1.0, 5.0);
}

// Without the key the default two axles stay; with it they are all replaced.
void Axles(const toml::table& root, std::vector<AxleConfig>& axles) {
    const toml::node* n = root.get("axles");
    if (!n) return;
    const toml::array& list = Array(*n, "axles");
    if (list.size() < 2) Fail(list, "axles: a vehicle has 2 or 3 axles");
    AtMost(list, kMostAxles, "axle", "a vehicle", "axles");
    axles.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string where = "axle " + std::to_string(i + 1) + ": ";
        const toml::table& t = Table(*list.get(i), "axle " + std::to_string(i + 1));
        OnlyKeys(t, {"z", "steers", "drives", "handbrake", "brake_share"}, where);
        // Starts from AxleConfig's own defaults, not from the vehicle's default axle in the same
        // place. Two axles that give only z therefore neither steer nor drive, and each takes a
        // brake share of 0.5.
        AxleConfig a;
        // The one required key: left at its default of 0, every axle would sit at the body's
        // centre.
        a.z = NumberIn(Need(t, "z", where), where + "z", -10.0, 10.0);
        Optional(t, "steers", where, a.steers);
        Optional(t, "drives", where, a.drives);
        Optional(t, "handbrake", where, a.handbrake);
        Optional(t, "brake_share", where, a.brakeShare, 0.0, 1.0);
        axles.push_back(a);
    }
}

// Leaves `name` empty, since no key sets it. The list below names every key read here, so a new
// setting goes in both places.
VehicleConfig Read(const toml::table& t) {
    OnlyKeys(t,
             {"style", "mass", "chassis_size", "cabin_size", "cabin_z", "center_of_mass", "axles", "track",
              "wheel_radius", "wheel_width", "wheel_mass", "mount_y", "suspension_distance", "suspension_target",
              "spring_frequency", "damping_ratio", "anti_roll", "force_app_share", "forward_friction",
              "sideways_friction", "engine", "gearbox", "top_speed_kmh", "drag_area", "max_steer_angle",
              "high_speed_steer", "steer_fade_kmh", "steer_time", "high_speed_steer_time", "tyres", "brake_torque", "anti_lock", "traction_control",
              "handbrake_torque", "paint", "trim"},
             "");
    VehicleConfig c;
    // OneOf's result is cast straight to BodyStyle, so these names must stay in the order of the
    // enumerators: "pickup" is fourth in both.
    if (const toml::node* s = t.get("style"))
        c.style = static_cast<BodyStyle>(OneOf(*s, "style", {"hatchback", "monster-truck", "jeep", "pickup", "long-jeep"}));
    Optional(t, "mass", "", c.mass, 100.0, 50000.0);
    OptionalVec3(t, "chassis_size", "", c.chassisSize, 0.1, 20.0);
    OptionalVec3(t, "cabin_size", "", c.cabinSize, 0.1, 20.0);
    Optional(t, "cabin_z", "", c.cabinZ, -10.0, 10.0);
    OptionalVec3(t, "center_of_mass", "", c.centerOfMass, -10.0, 10.0);
    Axles(t, c.axles);
    Optional(t, "track", "", c.track, 0.5, 5.0);
    Optional(t, "wheel_radius", "", c.wheelRadius, 0.1, 3.0);
    Optional(t, "wheel_width", "", c.wheelWidth, 0.05, 3.0);
    Optional(t, "wheel_mass", "", c.wheelMass, 1.0, 2000.0);
    Optional(t, "mount_y", "", c.mountY, -5.0, 5.0);
    Optional(t, "suspension_distance", "", c.suspensionDistance, 0.01, 3.0);
    Optional(t, "suspension_target", "", c.suspensionTarget, 0.0, 1.0);
    Optional(t, "spring_frequency", "", c.springFrequency, 0.1, 20.0);
    Optional(t, "damping_ratio", "", c.dampingRatio, 0.0, 5.0);
    Optional(t, "anti_roll", "", c.antiRoll, 0.0, 1e6);
    Optional(t, "force_app_share", "", c.forceAppShare, 0.0, 1.0);
    Friction(t, "forward_friction", c.forwardFriction);
    Friction(t, "sideways_friction", c.sidewaysFriction);
    Engine(t, c.engine);
    Gearbox(t, c.gearbox);
    Optional(t, "top_speed_kmh", "", c.topSpeedKmh, 1.0, 1000.0);
    Optional(t, "drag_area", "", c.dragArea, 0.0, 20.0);
    Optional(t, "max_steer_angle", "", c.maxSteerAngle, 0.0, 80.0);
    Optional(t, "high_speed_steer", "", c.highSpeedSteer, 0.0, 1.0);
    Optional(t, "steer_fade_kmh", "", c.steerFadeKmh, 1.0, 1000.0);
    Optional(t, "steer_time", "", c.steerTime, 0.0, 10.0);
    Optional(t, "high_speed_steer_time", "", c.highSpeedSteerTime, 0.0, 10.0);
    Tyres(t, c.tyres);
    // After the mass, wheels and tyres: the brakes follow them unless given.
    c.brakeTorque = OptionalIn(t, "brake_torque", "", GripBrakeTorque(c), 0.0, 1e6);
    Optional(t, "anti_lock", "", c.antiLock);
    Optional(t, "traction_control", "", c.tractionControl);
    // Like the brake torque, this replaces the struct's own figure even when the file is silent,
    // so the 3000 in VehicleConfig doesn't survive a read.
    c.handbrakeTorque = OptionalIn(t, "handbrake_torque", "", GripHandbrakeTorque(c), 0.0, 1e6);
    OptionalColour(t, "paint", c.paint);
    OptionalColour(t, "trim", c.trim);
    return c;
}

}  // namespace

// The most the tyres can hold together on level ground is weight times peak friction; times the
// radius, that is a torque over all wheels. For 1500 kg, a peak of 1.05, stiffness 1 and 0.4 m
// wheels: 14715 N * 1.05 * 0.4 m = about 6180 N m. The per-surface shares in `tyres` don't enter.
float GripBrakeTorque(const VehicleConfig& c) {
    float grip = c.forwardFriction.extremumValue * c.forwardFriction.stiffness;
    return c.mass * kGravity * grip * c.wheelRadius;
}

// A torque for each handbrake wheel, as the controller adds it to every one undivided. It scales
// with the whole weight, not with tyre friction or the number of such wheels: 1500 kg on 0.4 m
// wheels with a share of 0.5 gives 2943 N m.
float GripHandbrakeTorque(const VehicleConfig& c, float handbrakeShare) {
    return c.mass * kGravity * c.wheelRadius * handbrakeShare;
}

// Read fills a local config that moves into the result only on success, so a file that fails
// halfway never hands out a partly changed vehicle.
VehicleLoad ParseVehicle(std::string_view text, const std::string& source) {
    VehicleLoad out;
    VehicleConfig config;
    if (auto error = Parse(text, source, [&](const toml::table& root) { config = Read(root); }))
        out.error = std::move(*error);
    else
        out.config = std::move(config);
    return out;
}

VehicleLoad LoadVehicleFile(const std::filesystem::path& path) {
    VehicleLoad out;
    VehicleConfig config;
    if (auto error = ParseFile(path, kMostVehicleFileBytes, [&](const toml::table& root) { config = Read(root); }))
        out.error = std::move(*error);
    else
        out.config = std::move(config);
    return out;
}

VehicleConfig VehicleOrDefaults(const std::filesystem::path& path) {
    VehicleLoad load = LoadVehicleFile(path);
    if (load.config) return std::move(*load.config);
    engine::Log::Error(load.error + "; the vehicle takes the defaults");
    // Empty text rather than a plain VehicleConfig, so the brake torques are derived as for any
    // file. Dereferencing the result relies on Read accepting a table with no keys; a required
    // top-level key would break this.
    return std::move(*ParseVehicle("", "").config);
}

}  // namespace vehicle_physics
