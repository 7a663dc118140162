/*
 * Holds a tree of local poses and works out world poses only when they are read. Setters store
 * local values, converting world input through the parent first, and mark the node and its
 * descendants dirty. A world read then rebuilds the matrix, cleaning dirty ancestors on the way.
 * The const getters fill these caches, so reading a dirty node writes to it.
 */
#include "engine/core/transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/world.hpp"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Refuse cycles: a node cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    // Activity and world pose are read before the links change; afterwards they would be worked
    // out through the new parent.
    bool was = owner_->activeInHierarchy();
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    DetachFromParent();
    owner_->world().NoteHierarchyChange();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale per axis: world scale 6 under a parent of 2 becomes
        // local 3. On an axis where the parent's scale is 0, the world value is stored as it is.
        local_scale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // When the pose is not kept, this is the only call that marks the node, whose world pose now
    // follows the new parent.
    MarkDirty(false);
    owner_->PropagateActive(was);
}

// Leaves the cached pose alone, so a caller that goes on using the node must mark it dirty, as
// SetParent does.
void Transform::DetachFromParent() {
    if (!parent_) return;
    owner_->world().NoteHierarchyChange();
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

void Transform::MarkDirty(bool positionStays) {
    owner_->world().NoteSceneChange();
    // Comes before the early return because a node may already be dirty from a turn, with its
    // position still valid; a later move must drop that position too.
    if (!positionStays) position_ready_ = false;
    // A dirty node's descendants are dirty too: a child cleans itself only
    // through a clean parent.
    if (dirty_) return;
    dirty_ = true;
    // Children get false even when this node's position stays, since turning or stretching a
    // parent moves them.
    for (Transform* c : children_) c->MarkDirty(false);
}

void Transform::set_localPosition(glm::vec3 p) {
    local_pos_ = p;
    MarkDirty(false);
}
// A node's own turn or stretch leaves where it sits alone: the rigs that aim
// one part at another read that position right after turning it.
void Transform::set_localRotation(glm::quat q) {
    local_rot_ = glm::normalize(q);
    MarkDirty(true);
}
void Transform::set_localScale(glm::vec3 s) {
    local_scale_ = s;
    MarkDirty(true);
}
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(local_rot_); }
void Transform::set_localEulerAngles(glm::vec3 d) { set_localRotation(QuatFromEuler(d)); }

void Transform::Rebuild() const {
    // translate * rotate * scale, then the parent's matrix times that, written
    // out without the terms that multiply the zeros of the bottom row: the
    // same sums in the same order as the full 4x4 products, for a fraction of
    // the work. Every matrix here is affine (bottom row 0 0 0 1).
    const glm::mat3 r = glm::mat3_cast(local_rot_);
    const glm::vec3 c0 = r[0] * local_scale_.x, c1 = r[1] * local_scale_.y, c2 = r[2] * local_scale_.z;
    if (parent_) {
        // This call cleans the parent, and through it any dirty ancestors, so parent_->world_rot_
        // can be read directly below.
        const glm::mat4& p = parent_->localToWorldMatrix();
        const glm::vec3 p0(p[0]), p1(p[1]), p2(p[2]), p3(p[3]);
        world_[0] = glm::vec4(p0 * c0.x + p1 * c0.y + p2 * c0.z, 0.0f);
        world_[1] = glm::vec4(p0 * c1.x + p1 * c1.y + p2 * c1.z, 0.0f);
        world_[2] = glm::vec4(p0 * c2.x + p1 * c2.y + p2 * c2.z, 0.0f);
        // With a parent at x = 10 and scale 2, unrotated, a local x of 1 gives 2 * 1 + 10 = 12.
        world_[3] = glm::vec4(p0 * local_pos_.x + p1 * local_pos_.y + p2 * local_pos_.z + p3, 1.0f);
        // Kept with the matrix: vehicles, cameras and wheels read these many times a frame.
        world_rot_ = glm::normalize(parent_->world_rot_ * local_rot_);
    } else {
        world_[0] = glm::vec4(c0, 0.0f);
        world_[1] = glm::vec4(c1, 0.0f);
        world_[2] = glm::vec4(c2, 0.0f);
        world_[3] = glm::vec4(local_pos_, 1.0f);
        world_rot_ = local_rot_;
    }
    // The inverse is left for worldToLocalMatrix to compute when asked, so nodes that never need
    // it don't pay for it.
    inverse_ready_ = false;
    position_ready_ = true;
    dirty_ = false;
    ++version_;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) Rebuild();
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Must come first: a rebuild clears inverse_ready_, so testing the flag on a dirty node could
    // return an outdated inverse.
    localToWorldMatrix();
    if (!inverse_ready_) {
        inverse_ = glm::inverse(world_);
        inverse_ready_ = true;
    }
    return inverse_;
}

glm::vec3 Transform::position() const {
    // After a mere turn or stretch this skips the rebuild, so the node stays dirty and its version
    // does not change.
    if (dirty_ && !position_ready_) Rebuild();
    return glm::vec3(world_[3]);
}

void Transform::set_position(glm::vec3 p) {
    // Undoes the parent's whole matrix, scale included: world x = 12 under a parent at 10 with
    // scale 2 is stored as 1.
    local_pos_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty(false);
}

glm::quat Transform::rotation() const {
    localToWorldMatrix();
    return world_rot_;
}

void Transform::set_rotation(glm::quat q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to recover the
    // local part.
    local_rot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty(true);
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::set_eulerAngles(glm::vec3 d) { set_rotation(QuatFromEuler(d)); }

glm::vec3 Transform::lossyScale() const {
    // Multiplies scales axis by axis and ignores rotations, so it cannot express the shear that a
    // turned child of an unevenly scaled parent has in its matrix.
    return parent_ ? parent_->lossyScale() * local_scale_ : local_scale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::Translate(glm::vec3 delta, Space space) {
    // A Self delta is turned but not scaled, so a length of 1 moves the node one world unit
    // whatever its scale.
    set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
    glm::quat r = QuatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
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
    // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    set_rotation(LookRotation(dir, worldUp));
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
// Uses rotation only, so the vector keeps its length; TransformPoint applies scale and translation
// as well.
glm::vec3 Transform::TransformDirection(glm::vec3 d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const {
    return glm::inverse(rotation()) * d;
}

}  // namespace engine
