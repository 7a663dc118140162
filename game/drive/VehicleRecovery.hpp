#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine::ui {
class Animator;
class Graphic;
}  // namespace engine::ui

namespace vehicle_physics {
class VehicleController;
}

namespace game {

class SmoothFollowCamera;
class levelManager;
class pLAYui;

// The drive's way back for a vehicle that cannot go on. Recover() (the HUD's
// "Recover" button, the Recover key (R unless moved), the pad's Y) puts it at
// the last gate passed, or at the start, upright, facing where the drive goes
// next, at rest, behind a short fade; each use takes 5 s off the clock. A
// vehicle on its roof or side for 3 s, or held on the throttle but going
// nowhere for 5 s, is offered it: the button pulses until it is used or the
// vehicle drives on. Water still ends the drive as it always does.
class VehicleRecovery : public engine::Component {
public:
    engine::Ref<pLAYui> playui;
    engine::Ref<SmoothFollowCamera> FollowCamera;
    // Its bool "IsOffered" runs the button's pulse.
    engine::Ref<engine::ui::Animator> OfferPulse;
    // Black over the whole view; shown only while fading.
    engine::Ref<engine::ui::Graphic> FadePanel;

    static constexpr std::int32_t kCostSeconds = 5;
    float fadeSeconds = 0.25f;    // each way
    float tippedSeconds = 3.0f;   // on its roof or side this long: offered
    float stuckSeconds = 5.0f;    // held on the throttle, slower than stuckKmh, this long: offered
    float stuckKmh = 2.0f;

    void Update() override;

    void Recover();
    bool offered() const { return offered_; }

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    engine::Routine RecoverC();
    void Fade(float alpha);
    void Watch(float dt);
    void Offer(bool on);
    void PutBack(vehicle_physics::VehicleController& car);

    engine::Ref<levelManager> level_;
    std::vector<Pose> gates_;  // each checkpoint's pose, read before any is passed (passing one destroys it)
    float tipped_ = 0.0f;
    float stuck_ = 0.0f;
    bool offered_ = false;
    bool recovering_ = false;
};

}  // namespace game
