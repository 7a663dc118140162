#pragma once
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace game {

// What a garage vehicle button shows of its vehicle: a lock badge while it is
// locked and a frame while it is the chosen one. Read every frame, so the
// button follows unlocks by progress and by rewarded ads alike.
class GarageVehicleButton : public engine::Component {
public:
    int Vehicle = 1;  // 1 to 5
    engine::Ref<engine::GameObject> LockBadge;
    engine::Ref<engine::GameObject> ChosenFrame;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Refresh();
};

}  // namespace game
