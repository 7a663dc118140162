#pragma once
namespace scenes {

// A field of snow under a camera looking down, painted with the mouse
// (DrawWithMouse), its track map shown in the top-left corner: for tuning the
// brush and the ground's ruts by hand. --scene tracks.
void BuildTracksTool();

}  // namespace scenes
