#pragma once

namespace app {

class ScenarioRunner;
class EngineHost;

// The player's settings as the game applies them: the steer the controls
// give, the drive view's turn per pixel, what a sound is heard at, the frame
// cap and the window; and where the menus' keyboard and gamepad focus is.
void AddSettingsConditions(ScenarioRunner& runner, EngineHost& host);

}  // namespace app
