#pragma once

namespace app {

class ScenarioRunner;

// Conditions about the cross-promotion: the addresses the game asked to open,
// the feed manager's lists and the full-screen promotion's loaded state.
void AddCpCommands(ScenarioRunner& runner);

}  // namespace app
