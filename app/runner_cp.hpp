#pragma once

namespace app {

class ScenarioRunner;

// Conditions about the cross-promotion: the addresses the game asked to open,
// the feed manager's lists and the full-screen promotion's loaded state.
//
//   url opened "URL"
//   cp ready banner-icon|banner-rect|interstitial [== true|false]
//   cp list banner-icon|banner-rect|interstitial count N
//   cp interstitial-loaded [== true|false]
void AddCpCommands(ScenarioRunner& runner);

}  // namespace app
