#pragma once

namespace game {

// Saved values read the way the game can use them. A store edited by hand (or
// by another tool) can hold a number out of range or a text where a number
// belongs; these read it as a fresh save would have it and leave the store as
// it is, so the player's next real choice or progress overwrites it.
namespace SavedValues {

// The vehicle the garage shows and the drive drives: the stored "Car" when it
// is 1 to 5, else vehicle 1 (missing, a text or any other number), since a
// drive with no vehicle could only run out of time.
int Vehicle();

// The progress of a mode under its key ("LevelCompleted", ...): the stored
// number, or 1 when it is missing, a text, or 0 or less. Level 1 of a mode is
// always playable.
int Progress(const char* progressKey);

}  // namespace SavedValues

}  // namespace game
