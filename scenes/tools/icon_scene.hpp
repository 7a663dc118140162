#pragma once

namespace scenes {

// The picture the desktop icon is made from: vehicle 1 .. 5 (--car) on
// the crest of a grassy hill against the sky, seen from the side. A tool scene
// ("--scene icon"), drawn by the packaging into a square screenshot.
void BuildIconScene(int vehicle = 1);

}  // namespace scenes
