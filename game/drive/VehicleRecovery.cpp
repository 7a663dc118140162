#include "game/drive/VehicleRecovery.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/graphic.hpp"
#include "game/drive/LevelAutopilot.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "game/drive/levelManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/drive/playerController.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {

namespace {

namespace Mathf = engine::Mathf;
using vehicle_physics::VehicleController;

// On its roof or side: its up tilted further than 60 degrees from the sky's.
constexpr float kTippedUp = 0.5f;
// Driving on again, which ends an offer: within 30 degrees of level and faster than this.
constexpr float kUprightUp = 0.87f;
constexpr float kGoingKmh = 8.0f;
// Throttle or reverse held this far counts as trying to go.
constexpr float kHeldThrottle = 0.1f;
// A gate stands this far above its foot at most; the ground is looked for below that.
constexpr float kGateReach = 20.0f;

}  // namespace

void VehicleRecovery::Update() {
    // The level's gates are read once it is live, before the first is passed.
    if (!level_)
        if ((level_ = engine::FindObjectOfType<levelManager>()))
            for (const auto& gate : level_->LevelsCheckPoint)
                if (gate) gates_.push_back({gate->transform().position(), gate->transform().rotation()});
    Watch(engine::Time::deltaTime());
    if (PlayerSettings::KeyDown(PlayerSettings::Id::KeyRecover) ||
        engine::Input::GetGamepadButtonDown(engine::GamepadButton::North))
        Recover();
}

void VehicleRecovery::Watch(float dt) {
    VehicleController* car = VehicleController::ActivePlayer();
    if (!car || !playui || playui->result() != pLAYui::Result::None) {
        Offer(false);
        return;
    }
    if (recovering_ || !playui->Driving()) return;
    float up = car->transform().up().y;
    float kmh = car->speedKmh();
    tipped_ = up < kTippedUp ? tipped_ + dt : 0.0f;
    stuck_ = std::abs(car->input.throttle) > kHeldThrottle && kmh < stuckKmh ? stuck_ + dt : 0.0f;
    if (tipped_ >= tippedSeconds || stuck_ >= stuckSeconds)
        Offer(true);
    else if (up > kUprightUp && kmh > kGoingKmh)
        Offer(false);
}

void VehicleRecovery::Offer(bool on) {
    offered_ = on;
    if (OfferPulse && OfferPulse->GetBool("IsOffered") != on) OfferPulse->SetBool("IsOffered", on);
}

void VehicleRecovery::Recover() {
    if (recovering_ || !playui || !playui->Driving() || !VehicleController::ActivePlayer()) return;
    recovering_ = true;
    Offer(false);
    tipped_ = stuck_ = 0.0f;
    playui->SpendSeconds(kCostSeconds);
    StartCoroutine(RecoverC());
}

void VehicleRecovery::Fade(float alpha) {
    engine::ui::Graphic* g = FadePanel.get();
    if (!g) return;
    g->set_alpha(alpha);
    // Shown from the press until it has faded out again.
    g->gameObject().SetActive(recovering_);
}

engine::Routine VehicleRecovery::RecoverC() {
    for (float t = 0.0f; t < fadeSeconds; t += engine::Time::deltaTime()) {
        Fade(t / fadeSeconds);
        co_await engine::NextFrame{};
    }
    Fade(1.0f);
    // The clock may have run out meanwhile: a drive decided stays where it is.
    if (VehicleController* car = VehicleController::ActivePlayer();
        car && playui && playui->result() == pLAYui::Result::None)
        PutBack(*car);
    co_await engine::NextFrame{};
    for (float t = 0.0f; t < fadeSeconds; t += engine::Time::deltaTime()) {
        Fade(1.0f - t / fadeSeconds);
        co_await engine::NextFrame{};
    }
    recovering_ = false;
    Fade(0.0f);
}

void VehicleRecovery::PutBack(VehicleController& car) {
    const std::size_t passed = level_ ? std::min<std::size_t>(static_cast<std::size_t>(std::max(level_->Counter, 0)),
                                                              gates_.size())
                                      : 0;
    auto* driver = car.gameObject().GetComponent<playerController>();
    engine::Transform* start = driver ? driver->startPoint() : nullptr;
    Pose at{car.transform().position(), car.transform().rotation()};
    if (passed > 0) {
        // On whatever the gate stands on, at the vehicle's ride height.
        at = gates_[passed - 1];
        const int vehicleLayer = engine::LayerMask::NameToLayer("Vehicle");
        const int stands = engine::Physics::GetLayerCollisionMask(vehicleLayer) & ~(1 << vehicleLayer);
        if (auto ground = engine::Physics::Raycast(at.position, {0.0f, -1.0f, 0.0f}, kGateReach, stands,
                                                   engine::QueryTriggerInteraction::Ignore))
            at.position = ground->point + glm::vec3(0.0f, car.config().RestHeight() + 0.05f, 0.0f);
    } else if (start) {
        at = {start->position(), start->rotation()};  // the start point is already at ride height
    }
    // Facing the next place the drive goes, else as the gate or start faces.
    glm::vec3 forward = at.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    if (LevelAutopilot* route = LevelAutopilot::Active())
        if (auto next = route->NextStop()) forward = *next - at.position;
    float heading = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    car.ResetPose(at.position, engine::AngleAxis(heading, {0.0f, 1.0f, 0.0f}));
    if (FollowCamera) FollowCamera->Snap();
}

}  // namespace game
