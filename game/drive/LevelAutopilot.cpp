/*
 * Gives the autopilot a fresh target each frame while it is enabled, taken from the level's
 * progress, and switches the active car between external and player input.
 */
#include "game/drive/LevelAutopilot.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "game/drive/levelManager.hpp"
#include "packages/vehicle_physics/autopilot.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {

LevelAutopilot* LevelAutopilot::Active() { return engine::FindObjectOfType<LevelAutopilot>(); }

bool LevelAutopilot::on() const { return autopilot && autopilot->enabled(); }

void LevelAutopilot::SetOn(bool on) {
    if (!autopilot) return;
    autopilot->set_enabled(on);
    // Off, the player's own controls drive again.
    if (auto* car = vehicle_physics::VehicleController::ActivePlayer())
        car->inputSource = on ? vehicle_physics::InputSource::External : vehicle_physics::InputSource::Player;
    // Sets a target at once, so the autopilot need not wait for the next frame's update.
    if (on) Update();
}

// Armed means the finish's box collider is enabled; a missing finish or box counts as unarmed.
bool LevelAutopilot::finishArmed() const {
    auto* box = Finish ? Finish->GetComponent<engine::BoxCollider>() : nullptr;
    return box && box->enabled();
}

void LevelAutopilot::Update() {
    if (!on()) return;
    engine::GameObject* gate = level ? level->current() : nullptr;
    if (gate) {
        autopilot->SetTarget(gate->transform().position());
    } else if (!finishArmed() && OnFinish) {
        // If OnFinish is missing, the finish is targeted even while unarmed.
        autopilot->SetTarget(OnFinish->transform().position());
    } else if (Finish) {
        autopilot->SetTarget(Finish->transform().position());
    }
}

}  // namespace game
