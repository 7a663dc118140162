#pragma once
namespace scenes {

// The effect library in four intensities on a patch of ground, stepped
// through with the arrow keys (fxController). --scene fx.
void BuildFxViewer();

}  // namespace scenes
