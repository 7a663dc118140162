#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // from the other collider towards this one
    float separation = 0.0f;             // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives, seen from the receiving side: everything named
// here is the *other* party.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // null when the other side is static
    Transform* transform = nullptr;
    // The other side's velocity at the contact minus this side's, as they were
    // before the step that made the contact (the closing speed of the hit).
    glm::vec3 relativeVelocity{0.0f};
    // Total impulse the solver applied to this side over the step (N s).
    glm::vec3 impulse{0.0f};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
