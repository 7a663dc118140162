#pragma once

namespace app {

class ScenarioRunner;

// Commands and conditions about the game itself: the test ad network behind
// the ads manager, its handshake, and the flags components signal with.
void AddGameCommands(ScenarioRunner& runner);

}  // namespace app
