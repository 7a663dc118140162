#include "game/menus/LevelButtonStars.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"

namespace game {

void LevelButtonStars::OnEnable() {
    if (!Row) return;
    Row->Show(LevelRecord::StarsOf(Mode, Level, Times));
    // A locked level has its lock to show, not stars.
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    Row->gameObject().SetActive(!button || button->interactable());
}

}  // namespace game
