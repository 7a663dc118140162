#pragma once
// The ads manager's banner slots as the boot scene sets them up, and the room
// each takes at the screen's edge: the screens that show a slot lay their own
// panels and buttons out around it.
#include <string>

namespace game {
class AdsManager;
}

namespace scenes::banner_slots {

// Gives the manager its four slots, each serving the ad unit `unit`.
void AddSlots(game::AdsManager& ads, const std::string& unit);

// How tall slot n (0 .. 3) stands at its edge, top or bottom, in canvas units.
float Room(int slot);

}  // namespace scenes::banner_slots
