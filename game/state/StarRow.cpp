/*
 * Lights the first stars of a row and dims the rest; with three pictures, Show(5) lights three.
 */
#include "game/state/StarRow.hpp"

#include <algorithm>

namespace game {

void StarRow::Show(int stars) {
    shown_ = std::clamp(stars, 0, static_cast<int>(Stars.size()));
    for (std::size_t i = 0; i < Stars.size(); ++i)
        if (engine::ui::Graphic* g = Stars[i].get()) g->set_color(static_cast<int>(i) < shown_ ? LitColor : UnlitColor);
}

}  // namespace game
