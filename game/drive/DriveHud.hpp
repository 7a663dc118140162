#pragma once
#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"

namespace game {

class levelManager;
class playerController;

// The HUD's figures beside the clock: the checkpoints passed of the level's
// ("1 / 4"), how far the next gate is ("85 m": the current checkpoint, then
// the finish) and the driven vehicle's speed in km/h. Texts change only when
// the figures do. With no checkpoints in the level, the count shows none.
class DriveHud : public engine::Component {
public:
    engine::Ref<engine::ui::Text> CheckpointText;
    engine::Ref<engine::ui::Text> NextGateDistance;
    engine::Ref<engine::ui::Text> SpeedText;

    // The gate to drive to now: the level's current checkpoint, or once all
    // are passed the finish; nullptr when there is neither.
    static engine::GameObject* NextGate(const levelManager* level);

    void Update() override;

private:
    engine::Ref<levelManager> level_;
    engine::Ref<playerController> driver_;
};

}  // namespace game
