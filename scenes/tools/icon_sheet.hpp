#pragma once
namespace scenes {

// The interface's icon set at three sizes, and the theme's buttons and panel,
// for tuning the look. --scene iconset.
void BuildIconSheet();

}  // namespace scenes
