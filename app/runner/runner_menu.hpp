#pragma once

namespace app {

class ScenarioRunner;

// Conditions about the menu scene: the engine quality level, a light's
// intensity, the last intent started (share) and an animator's bools.
void AddMenuConditions(ScenarioRunner& runner);

}  // namespace app
