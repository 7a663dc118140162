#pragma once
// A careful driver: drives a vehicle through a list of route points towards
// the target it is given, slowing for bends and backing out when it sticks.
// It knows nothing of what the points mean; whoever uses it says where to go.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace vehicle_physics {

class VehicleController;

class Autopilot final : public engine::Component {
public:
    // The vehicle it drives; empty: the active player vehicle, looked up each step.
    engine::Ref<VehicleController> vehicle;
    // Hints of the way, in order, in world space. It follows them from the one
    // nearest ahead of the vehicle when it starts.
    std::vector<glm::vec3> route;
    // Top speed on straights, and the speed it keeps through a bend of 90
    // degrees (m/s) where the tyres grip as on a dry road; where they grip
    // less it takes bends slower, in proportion to their grip.
    float cruiseSpeed = 16.0f;
    float bendSpeed = 6.0f;

    // Where it is going now (a checkpoint, the finish); the route leads there.
    void SetTarget(glm::vec3 target);
    void ClearTarget() { hasTarget_ = false; }
    bool hasTarget() const { return hasTarget_; }
    // Index of the route point it is heading for (route.size() once past the last).
    std::size_t routeIndex() const { return next_; }
    bool backingOut() const { return backing_ > 0.0f; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    VehicleController* Driven() const;
    void Advance(glm::vec2 position, glm::vec2 forward);
    glm::vec2 AimPoint(glm::vec2 position, float lookahead) const;
    float SpeedFor(glm::vec2 position, glm::vec2 forward, float grip) const;

    glm::vec3 target_{0.0f};
    bool hasTarget_ = false;
    bool placed_ = false;  // the route index has been set from where the vehicle stands
    std::size_t next_ = 0;
    float stuckTime_ = 0.0f;
    float backing_ = 0.0f;   // seconds of backing out left
    float backSteer_ = 0.0f;
    float grip_ = -1.0f;     // the grip it feels, smoothed over the last moments; < 0 before the first step
};

}  // namespace vehicle_physics
