#pragma once

namespace app {

class ScenarioRunner;

// The drive: the autopilot, the level's checkpoint count, the follow
// camera's view kept clear, the active vehicle's engine and the control
// scheme's input type.
void AddDriveCommands(ScenarioRunner& runner);

}  // namespace app
