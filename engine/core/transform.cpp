#include "engine/core/transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Refuse cycles: a node cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    bool was = owner_->activeInHierarchy();
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        local_scale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    MarkDirty();
    owner_->PropagateActive(was);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

namespace {
std::uint64_t g_scene_revision = 0;
}

std::uint64_t SceneRevision() { return g_scene_revision; }
void NoteSceneChange() { ++g_scene_revision; }

void Transform::MarkDirty() {
    NoteSceneChange();
    // A dirty node's descendants are dirty too: a child cleans itself only
    // through a clean parent.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::set_localPosition(glm::vec3 p) {
    local_pos_ = p;
    MarkDirty();
}
void Transform::set_localRotation(glm::quat q) {
    local_rot_ = glm::normalize(q);
    MarkDirty();
}
void Transform::set_localScale(glm::vec3 s) {
    local_scale_ = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(local_rot_); }
void Transform::set_localEulerAngles(glm::vec3 d) { set_localRotation(QuatFromEuler(d)); }

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), local_pos_) * glm::toMat4(local_rot_) *
                          glm::scale(glm::mat4(1.0f), local_scale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        // Kept with the matrix: vehicles, cameras and wheels read these many times a frame.
        world_rot_ = parent_ ? glm::normalize(parent_->rotation() * local_rot_) : local_rot_;
        inverse_ready_ = false;
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    localToWorldMatrix();
    if (!inverse_ready_) {
        inverse_ = glm::inverse(world_);
        inverse_ready_ = true;
    }
    return inverse_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Transform::set_position(glm::vec3 p) {
    local_pos_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

glm::quat Transform::rotation() const {
    localToWorldMatrix();
    return world_rot_;
}

void Transform::set_rotation(glm::quat q) {
    local_rot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::set_eulerAngles(glm::vec3 d) { set_rotation(QuatFromEuler(d)); }

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * local_scale_ : local_scale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::Translate(glm::vec3 delta, Space space) {
    set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
    glm::quat r = QuatFromEuler(eulerDegrees);
    if (space == Space::Self)
        set_localRotation(local_rot_ * r);
    else
        set_rotation(r * rotation());
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
    glm::quat r = AngleAxis(degrees, axis);
    if (space == Space::Self)
        set_localRotation(local_rot_ * r);
    else
        set_rotation(r * rotation());
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    set_rotation(LookRotation(dir, worldUp));
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const {
    return glm::inverse(rotation()) * d;
}

}  // namespace engine
