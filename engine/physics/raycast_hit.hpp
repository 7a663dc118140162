#pragma once
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Where a ray met a collider.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // faces back along the ray
    float distance = 0.0f;               // from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, if it has one
    Transform* transform = nullptr;  // the body's transform, else the collider's
    // Texture coordinate at the hit, interpolated from the triangle's corners on
    // meshes and terrain; (0, 0) on colliders without one.
    glm::vec2 textureCoord{0.0f};
    glm::vec3 barycentricCoordinate{0.0f};
    int triangleIndex = -1;  // meshes and terrain only
};

}  // namespace engine
