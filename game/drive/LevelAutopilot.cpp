/*
 * Gives the autopilot a fresh target each frame while it is enabled. The autopilot's own enabled
 * flag is the on/off state, so none is kept here, and SetOn switches the car's input source along
 * with it.
 */
#include "game/drive/LevelAutopilot.hpp"

#include "engine/core/transform.hpp"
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
    // Sets the target at once, so the autopilot need not start out towards an old one.
    if (on) Update();
}

bool LevelAutopilot::finishArmed() const {
    auto* box = Finish ? Finish->GetComponent<engine::BoxCollider>() : nullptr;
    return box && box->enabled();
}

std::optional<glm::vec3> LevelAutopilot::NextStop() const {
    if (engine::GameObject* gate = level ? level->current() : nullptr) return gate->transform().position();
    // While the finish box is missing or disabled, OnFinish comes first; with no OnFinish set, the
    // finish is returned even unarmed.
    if (!finishArmed() && OnFinish) return OnFinish->transform().position();
    if (Finish) return Finish->transform().position();
    return std::nullopt;
}

void LevelAutopilot::Update() {
    if (!on()) return;
    if (auto stop = NextStop()) autopilot->SetTarget(*stop);
}

}  // namespace game
