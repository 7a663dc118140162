#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.hpp"

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of an object relative to its parent. Angles in
// degrees; Euler angles apply z, then x, then y.
class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like moving a node in an editor tree.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(const std::string& name) const;  // direct children only
    Transform* root();
    // Engine use: grows each time the world pose is built anew. While the node
    // is clean (nothing changed since it was last read) and this number
    // stands, its world pose is the one read then.
    std::uint64_t poseVersion() const { return version_; }
    bool poseCurrent() const { return !dirty_; }

    glm::vec3 localPosition() const { return local_pos_; }
    void set_localPosition(glm::vec3 p);
    glm::quat localRotation() const { return local_rot_; }
    void set_localRotation(glm::quat q);
    glm::vec3 localScale() const { return local_scale_; }
    void set_localScale(glm::vec3 s);
    glm::vec3 localEulerAngles() const;
    void set_localEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void set_position(glm::vec3 p);
    glm::quat rotation() const;
    void set_rotation(glm::quat q);
    glm::vec3 eulerAngles() const;
    void set_eulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;  // +z
    glm::vec3 up() const;       // +y
    glm::vec3 right() const;    // +x

    void Translate(glm::vec3 delta, Space space = Space::Self);
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;

private:
    friend class GameObject;
    friend class World;
    // positionStays: only the node's own rotation or scale changed, so its
    // world position is still the one last built.
    void MarkDirty(bool positionStays);
    void Rebuild() const;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 local_pos_{0.0f};
    glm::quat local_rot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
    // The world pose, made again from the local one when dirty.
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat world_rot_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 inverse_{1.0f};
    mutable bool inverse_ready_ = false;
    mutable bool dirty_ = true;
    mutable bool position_ready_ = false;  // world_[3] is current even while dirty_
    mutable std::uint64_t version_ = 0;
};

}  // namespace engine
