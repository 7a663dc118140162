#include "game/menus/GarageVehicleButton.hpp"

#include "game/menus/carSelectionHandler.hpp"
#include "game/state/SavedKeys.hpp"

namespace game {

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

// On showing, so the first frame of the garage already reads right.
void GarageVehicleButton::OnEnable() { Refresh(); }
void GarageVehicleButton::LateUpdate() { Refresh(); }

void GarageVehicleButton::Refresh() {
    Show(LockBadge, carSelectionHandler::IsLocked(Vehicle));
    Show(ChosenFrame, SavedKeys::Vehicle() == Vehicle);
}

}  // namespace game
