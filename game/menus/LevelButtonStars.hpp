#pragma once
#include <optional>

#include "engine/core/component.hpp"
#include "game/state/LevelRecord.hpp"
#include "game/state/StarRow.hpp"

namespace game {

// The stars a level button shows: those of the level's best time, none lit
// while it was never finished, none at all while it is locked. Read each time
// its panel opens.
class LevelButtonStars : public engine::Component {
public:
    int Mode = 1;   // 1 to 3
    int Level = 1;  // 1 to 10
    std::optional<LevelRecord::StarTimes> Times;
    engine::Ref<StarRow> Row;

    void OnEnable() override;
};

}  // namespace game
