#pragma once
#include "engine/core/component.hpp"
#include "game/state/SavedKeys.hpp"

namespace game {

// Which drive this play scene is: the mode, its level, the vehicle and the
// weather, read from the store and the shared weather once, as the scene is
// built. The scene builder lays the level out by it; the play screen and the
// vehicles' controllers find it in the scene instead of reading the keys
// again, so all of them drive the same choice even when the store changes
// under the running scene (another copy of the game on the same save).
class ChosenDrive : public engine::Component {
public:
    int mode = 0;     // 1 to 3; 0 when the stored "Mode" is none of them: no terrain, no level
    int level = 0;    // the mode's stored level number, as stored; 0 without a mode
    int vehicle = 1;  // 1 to 5 (SavedKeys::Vehicle)
    int weather = 0;  // the shared WhichWeather: 0 day, 1 rain, 2 night

    // Fills the choice from the store and the shared weather.
    void Read();
    // The mode's saved keys; nullptr without a mode.
    const SavedKeys::ModeKeys* keys() const { return SavedKeys::OfMode(mode); }

    // The scene's choice. A scene built without one (a hand-made test scene)
    // gets one read now, on an object of its own, so it too reads once.
    static ChosenDrive& OfScene();
};

}  // namespace game
