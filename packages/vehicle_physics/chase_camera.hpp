#pragma once
// A camera that follows a vehicle from behind and above, swinging round after
// it as it turns.
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Transform;
}

namespace vehicle_physics {

class ChaseCamera final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 7.0f;     // behind the target, metres
    float height = 2.6f;       // above it
    float lookHeight = 1.0f;   // aims this far above the target's origin
    float followTime = 0.25f;  // seconds to catch up with the target's moves

    // Jumps straight to where it wants to be (after a reset or a scene start).
    void Snap();

    void Start() override { Snap(); }
    void LateUpdate() override;

private:
    glm::vec3 Desired() const;
    glm::vec3 velocity_{0.0f};
};

}  // namespace vehicle_physics
