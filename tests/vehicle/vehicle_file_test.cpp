// The vehicle files: each preset reads from its own, a file says only what
// differs from the defaults, and a mistake is named by file and line.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "packages/vehicle_physics/vehicle_file.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

// Walks the presets by index and compares mass and wheel count with PresetConfig, so a file paired
// with the wrong index shows up where those differ.
TEST(VehicleFile, EveryPresetReadsFromItsFileWithoutAMistake) {
    for (int i = 0; i < kPresetCount; ++i) {
        SCOPED_TRACE(PresetFilePath(i).string());
        VehicleLoad load = LoadVehicleFile(PresetFilePath(i));
        // An ASSERT, since the lines below dereference config, which is empty when loading fails;
        // the error text is then printed instead.
        ASSERT_TRUE(load.config) << load.error;
        EXPECT_EQ(load.config->mass, PresetConfig(i).mass);
        EXPECT_EQ(load.config->wheelCount(), PresetConfig(i).wheelCount());
    }
}

// Brake torques left out of a file are worked out from the finished vehicle, so they move with its
// mass, while a torque the file gives is kept as written.
TEST(VehicleFile, AFileChangesOnlyWhatItSaysAndTheBrakesFollowTheGrip) {
    VehicleLoad empty = ParseVehicle("", "empty.toml");
    ASSERT_TRUE(empty.config) << empty.error;
    const VehicleConfig defaults;
    EXPECT_EQ(empty.config->mass, defaults.mass);
    EXPECT_EQ(empty.config->wheelCount(), 4);  // the default vehicle drives on two axles
    // Even an empty file gets its brakes from the grip formula, so the parsed result is compared
    // with GripBrakeTorque and not with the field of a default-constructed config.
    EXPECT_EQ(empty.config->brakeTorque, GripBrakeTorque(defaults));
    EXPECT_EQ(empty.config->handbrakeTorque, GripHandbrakeTorque(defaults));

    // Sets one top-level key and one key inside a table. The untouched forward_ratios in the same
    // table must keep their defaults, so naming a table does not reset the rest of it.
    VehicleLoad heavy = ParseVehicle("mass = 3000\n[gearbox]\nfinal_drive = 5.5", "heavy.toml");
    ASSERT_TRUE(heavy.config) << heavy.error;
    EXPECT_EQ(heavy.config->mass, 3000.0f);
    EXPECT_EQ(heavy.config->gearbox.finalDrive, 5.5f);
    EXPECT_EQ(heavy.config->gearbox.forwardRatios, defaults.gearbox.forwardRatios);
    EXPECT_EQ(heavy.config->wheelRadius, defaults.wheelRadius);
    // Compared with a small tolerance because the two torques come from separate float
    // calculations, which may round differently.
    EXPECT_FLOAT_EQ(heavy.config->brakeTorque, 2.0f * empty.config->brakeTorque);  // twice the weight, twice the brake

    // Tyres say their share only where it differs.
    VehicleLoad tyred = ParseVehicle("[tyres]\ngrip = { mud = 1.3 }\ndrag = { snow = 0.5 }", "tyred.toml");
    ASSERT_TRUE(tyred.config) << tyred.error;
    EXPECT_EQ(tyred.config->tyres.Grip(Surface::Mud), 1.3f);
    EXPECT_EQ(tyred.config->tyres.Grip(Surface::Road), 1.0f);
    EXPECT_EQ(tyred.config->tyres.Drag(Surface::Snow), 0.5f);
    EXPECT_EQ(tyred.config->tyres.Drag(Surface::Mud), 1.0f);

    // The same 3000 mass as above, but with both torques written out, so the derived values must
    // not replace them.
    VehicleLoad given = ParseVehicle("mass = 3000\nbrake_torque = 5000\nhandbrake_torque = 1000", "given.toml");
    ASSERT_TRUE(given.config) << given.error;
    EXPECT_EQ(given.config->brakeTorque, 5000.0f);
    EXPECT_EQ(given.config->handbrakeTorque, 1000.0f);
}

// Each text holds one mistake and must yield no config at all, plus a message of file, line, table
// or axle where there is one, and reason.
TEST(VehicleFile, BadFilesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* text;
        const char* expect;  // exactly, or the start of the parser's own words
    };
    const Case cases[] = {
        {"mass = 10", "bad.toml:1: mass must lie in 100 .. 50000"},
        {"\n\ntrack = 9", "bad.toml:3: track must lie in 0.5 .. 5"},
        {"mass = nan", "bad.toml:1: mass must be a finite number"},
        {"wheel_size = 0.4", "bad.toml:1: unknown key \"wheel_size\""},
        {"style = \"tank\"", "bad.toml:1: style must be one of hatchback, monster-truck, jeep, pickup, long-jeep"},
        {"chassis_size = [1.8, 0.6]", "bad.toml:1: chassis_size must be [x, y, z]"},
        {"paint = [1, 0, 0, 2]", "bad.toml:1: paint must lie in 0 .. 1"},
        {"anti_lock = 1", "bad.toml:1: anti_lock must be true or false"},
        {"axles = [{ z = 1 }]", "bad.toml:1: axles: a vehicle has 2 or 3 axles"},
        {"axles = [\n{ z = 2 },\n{ z = 1 },\n{ z = 0 },\n{ z = -1 },\n]", "bad.toml:5: axle 4: a vehicle has at most 3 axles"},
        {"axles = [\n{ z = 1 },\n{ steers = true },\n]", "bad.toml:3: axle 2: missing \"z\""},
        {"axles = [\n{ z = 1, steer = true },\n{ z = -1 },\n]", "bad.toml:2: axle 1: unknown key \"steer\""},
        {"axles = [{ z = 1 }, 2]", "bad.toml:1: axle 2 must be a table"},
        {"engine = 3", "bad.toml:1: engine must be a table"},
        {"[engine]\nidle_rpm = 7000", "bad.toml:1: engine: max_rpm must be more than idle_rpm"},
        {"[engine]\ntorque_curve = [[1000, 0.6], [900, 1.0]]",
         "bad.toml:2: engine: torque_curve point 2: the points go by rising rpm"},
        {"[engine]\ntorque_curve = [[1000, 3]]", "bad.toml:2: engine: torque_curve point 1: a share of max_torque must lie in 0 .. 2"},
        {"[gearbox]\nforward_ratios = []", "bad.toml:2: gearbox: forward_ratios needs at least one gear"},
        {"[gearbox]\ndownshift_rpm = 6000", "bad.toml:1: gearbox: downshift_rpm must be less than upshift_rpm"},
        {"[gearbox]\nreverse = 3", "bad.toml:2: gearbox: unknown key \"reverse\""},
        {"[forward_friction]\nasymptote_slip = 0.05",
         "bad.toml:1: forward_friction: asymptote_slip must be more than extremum_slip"},
        {"[tyres]\ngrip = { lava = 1.2 }", "bad.toml:2: tyres: grip: no surface is called \"lava\""},
        {"[tyres]\ndrag = { mud = 9 }", "bad.toml:2: tyres: drag: mud must lie in 0.05 .. 5"},
        {"[tyres]\nwear = 1", "bad.toml:2: tyres: unknown key \"wear\""},
        {"steer_time = 20", "bad.toml:1: steer_time must lie in 0 .. 10"},
        {"mass = ", "bad.toml:1: "},  // the parser's own fault, with its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VehicleLoad load = ParseVehicle(c.text, "bad.toml");
        EXPECT_FALSE(load.config);
        // An expectation ending in ": " stops where the parser library's own wording begins, so
        // only the start is compared. rfind with position 0 can match only at the very beginning
        // and returns 0 when it does.
        if (std::string(c.expect).ends_with(": "))
            EXPECT_EQ(load.error.rfind(c.expect, 0), 0u) << load.error;
        else
            EXPECT_EQ(load.error, c.expect);
    }
}

// A vehicle file that is missing or wrong leaves a plain vehicle that still
// drives, and the log says which file, where and why.
struct VehicleFileFallback : VehicleTest {};

// Follows the fallback from the log message to a car that moves: both failures must give the same
// config as an empty file, and the one from the missing file is then built and driven.
TEST_F(VehicleFileFallback, AMissingOrBadFileIsLoggedAndTheDefaultVehicleDrives) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bt-vehicle-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.toml") << "mass = 1500\naxles = 2\n";
    // Empties the log first, so the counts of exactly 1 below cover only these two loads.
    Log::ClearSink();
    VehicleConfig missing = VehicleOrDefaults(dir / "missing.toml");
    VehicleConfig bad = VehicleOrDefaults(dir / "bad.toml");
    // A missing file has no line to name, so its message goes from the path straight to the
    // reason, whereas the bad file's carries ":2".
    EXPECT_EQ(Log::Count((dir / "missing.toml").string() + ": does not exist; the vehicle takes the defaults"), 1u);
    EXPECT_EQ(Log::Count((dir / "bad.toml").string() + ":2: axles must be an array; the vehicle takes the defaults"), 1u);
    std::filesystem::remove_all(dir);

    // An empty file is the yardstick here because it has been through the same brake calculation
    // as the fallback.
    VehicleConfig defaults = *ParseVehicle("", "empty.toml").config;
    for (const VehicleConfig* c : {&missing, &bad}) {
        EXPECT_EQ(c->mass, defaults.mass);
        EXPECT_EQ(c->brakeTorque, defaults.brakeTorque);
        EXPECT_EQ(c->wheelCount(), 4);
    }
    // The ground has to exist before any frame runs, or the car would fall instead of settling on
    // its wheels.
    Ground();
    GameObject* go = BuildVehicle(missing, "car1", {0, 0, 0}, glm::quat(1, 0, 0, 0), {false, false, false});
    auto* car = go->GetComponent<VehicleController>();
    // Driver input comes from the test through Drive(), not from the input system.
    car->inputSource = InputSource::External;
    // One second is 50 frames of 0.02 s, time for the car to settle before its wheels are counted.
    Seconds(1.0);
    EXPECT_EQ(car->groundedWheels(), 4);
    Drive(car, 1.0f);
    // UntilKmh gives up once its time reaches the limit and returns that time, so a result below
    // 10 means the car did reach 30 km/h.
    EXPECT_LT(UntilKmh(car, 30.0f, 10.0), 10.0);
}

}  // namespace
}  // namespace vehicletest
