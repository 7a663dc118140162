#pragma once

namespace scenes {

// Rough ground walled round, a ramp, a slope and a pool, with one vehicle (car1) to drive
// with the keyboard, followed by a chase camera. --scene sandbox.
void BuildSandbox(int vehicle = 1);

}  // namespace scenes
