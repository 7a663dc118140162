#include "game/menus/LevelButtonStars.hpp"

namespace game {

void LevelButtonStars::OnEnable() {
    if (Row) Row->Show(LevelRecord::StarsOf(Mode, Level, Times));
}

}  // namespace game
