#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace game {

class levelManager;
class pLAYui;

// On each player vehicle: puts the vehicle at the start of the chosen level,
// switches that level on, and keeps the rules of the drive as the vehicle
// meets checkpoints, the finish, the "OnFinish" trigger and water.
class playerController : public engine::Component {
public:
    engine::Ref<levelManager> LM;
    engine::Ref<engine::GameObject> LevelFailed;
    engine::Ref<engine::GameObject> CheckPointSound;
    engine::Ref<pLAYui> playui;
    // Per mode, index level number - 1. An empty entry is a level with no data.
    std::vector<engine::Ref<engine::Transform>> PlayerStartingPositionTracks;
    std::vector<engine::Ref<engine::Transform>> PlayerStartingPositionStunt;
    std::vector<engine::Ref<engine::Transform>> PlayerStartingPositionSpline;
    std::vector<engine::Ref<engine::GameObject>> TrackLevels;
    std::vector<engine::Ref<engine::GameObject>> StuntLevels;
    std::vector<engine::Ref<engine::GameObject>> SplineRoadLevel;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Routine CheckPointCollectS();

    // The progress rule on reaching a finish of `level` in `mode`: the mode's
    // progress grows by one when that level is the highest unlocked, up to 10.
    // Mode and level are the drive's (ChosenDrive), as stored when its scene
    // was built: another copy of the game on the same save may store other
    // choices while it runs.
    static void ApplyProgress(int mode, int level);

    // The start point the set-up put the vehicle at; null before it has.
    engine::Transform* startPoint() const { return start_.get(); }

private:
    bool PlaceAtLevel(int mode, int number);
    engine::Ref<engine::Transform> start_;
};

}  // namespace game
