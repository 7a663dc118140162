#pragma once

namespace app {

class ScenarioRunner;

// Driving from scripts: "drive THROTTLE STEER [BRAKE]" takes the active
// player vehicle over and holds those inputs until the next drive; "place
// PATH X Z HEADING [ROLL]" puts a vehicle down, still; conditions "speed
// PATH > X" / "speed PATH < X" (km/h), "upright PATH", "at PATH X Z within
// METRES" and "facing PATH X Z".
void AddVehicleCommands(ScenarioRunner& runner);

}  // namespace app
