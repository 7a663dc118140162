#pragma once

namespace scenes {

// The picture the desktop icon is made from: the sandbox's vehicle (--car) on
// the crest of a grassy hill against the sky, seen from the side. A tool scene
// ("--scene icon"), drawn by the packaging into a square screenshot.
void BuildIconScene();

}  // namespace scenes
