/*
 * Counts presses and switches two pictures by the count: the first press hides both, the second
 * shows Steering alone, the third Arrow alone.
 */
#include "game/drive/ControlSelection.hpp"

namespace game {

void ControlSelection::OnControlChange() {
    std::int32_t p = WhichControl;
    WhichControl = p + 1;
    if (p == 0) {
        SetActive(Steering, false);
        SetActive(Arrow, false);
    }
    if (WhichControl == 2) {
        SetActive(Steering, true);
        SetActive(Arrow, false);
    }
    if (WhichControl == 3) {
        SetActive(Steering, false);
        SetActive(Arrow, true);
    }
}

}  // namespace game
