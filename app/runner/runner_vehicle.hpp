#pragma once

namespace app {

class ScenarioRunner;

// Driving from scripts: "drive THROTTLE STEER [BRAKE]" takes the active
// player vehicle over and holds those inputs until the next drive; "place
// PATH X Z HEADING [ROLL]" puts a vehicle down, still; conditions "speed
// PATH > X" / "speed PATH < X" (km/h), "upright PATH", "at PATH X Z within
// METRES", "facing PATH X Z" and "surface PATH == NAME" (what its front-left
// wheel stands on).
void AddVehicleCommands(ScenarioRunner& runner);

}  // namespace app
