#pragma once

namespace app {

class ScenarioRunner;
class EngineHost;

// The commands and conditions that reach into the engine's input, UI, audio
// and renderer: taps, keys, screenshots, what is clickable or playing.
void AddEngineCommands(ScenarioRunner& runner, EngineHost& host);

// Everything a script of the game may use: the runner's own entries and
// those of the engine, the game, the cross-promotion, the vehicles and the menu.
void AddAllCommands(ScenarioRunner& runner, EngineHost& host);

}  // namespace app
