// The physics system's bodies and colliders: what the components report, the
// Bullet objects made for them, and bringing those up to date before a step
// or a query.
#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::ToBt;
using detail::ToGlm;

namespace {

int ClampLayer(int l) { return std::clamp(l, 0, LayerMask::kCount - 1); }

// Pose of a point of `node`'s local space in the frame of `body` (position and
// rotation, the body's own scale applied), built from local transforms only so
// an unchanged hierarchy gives bit-identical results step after step.
void RelativePose(const Transform& body, const Transform& node, glm::vec3 localPoint, glm::vec3& pos,
                  glm::quat& rot) {
    glm::vec3 p = localPoint;
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    const Transform* t = &node;
    for (; t && t != &body; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
        q = t->localRotation() * q;
    }
    if (!t) {  // not below the body after all: fall back to world poses
        glm::quat inv = glm::inverse(body.rotation());
        pos = inv * (node.TransformPoint(localPoint) - body.position());
        rot = inv * node.rotation();
        return;
    }
    pos = body.lossyScale() * p;
    rot = q;
}

// Drag as game code means it (v /= 1 + dt * drag each step) as Bullet's damping, which
// scales velocity by (1 - d)^dt.
btScalar BulletDamping(float drag, float dt) {
    if (drag <= 0.0f) return 0;
    double perStep = 1.0 / (1.0 + dt * drag);
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

}  // namespace

// ---------------------------------------------------------------- registration

ColliderState* PhysicsSystem::StateOf(const Collider* c) const {
    return c && c->system_ == this ? c->state_ : nullptr;
}

BodyState* PhysicsSystem::StateOf(const Rigidbody* rb) const {
    return rb && rb->system_ == this ? rb->state_ : nullptr;
}

void PhysicsSystem::AddCollider(Collider* c) {
    structure_dirty_ = true;
    if (!c || c->state_) return;
    auto s = std::make_unique<ColliderState>();
    s->collider = c;
    s->serial = ++next_collider_serial_;
    s->owner.collider = s.get();
    c->system_ = this;
    c->state_ = s.get();
    colliders_.push_back(std::move(s));
}

void PhysicsSystem::ColliderDisabled(Collider* c) {
    ColliderState* s = StateOf(c);
    if (!s) return;
    // At once, not at the next sync: enabling it again before a step must
    // still count as a new entry for whatever it overlaps.
    RemoveObject(*s);
    if (s->body) DetachChild(*s, true);
    ForgetPairs(s);
    structure_dirty_ = true;
}

void PhysicsSystem::ColliderChanged(Collider* c, bool shape) {
    ColliderState* s = StateOf(c);
    if (!s) return;
    if (shape) s->shapeDirty = true;
    s->settingsDirty = true;
    structure_dirty_ = true;
}

void PhysicsSystem::RemoveCollider(Collider* c) {
    ColliderState* s = StateOf(c);
    if (!s) return;
    RemoveObject(*s);
    if (s->body) DetachChild(*s, true);
    ForgetPairs(s);
    c->system_ = nullptr;
    c->state_ = nullptr;
    std::erase_if(colliders_, [s](const auto& p) { return p.get() == s; });
}

void PhysicsSystem::AddBody(Rigidbody* rb) {
    structure_dirty_ = true;
    if (!rb || rb->state_) return;
    auto b = std::make_unique<BodyState>();
    b->rb = rb;
    b->owner.body = b.get();
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    b->empty = std::make_unique<btEmptyShape>();
    const Transform& t = rb->transform();
    b->motion = std::make_unique<btDefaultMotionState>(ToBt(t.position(), t.rotation()));
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, b->motion.get(), b->empty.get(),
                                                  btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(&b->owner);
    b->body->setLinearVelocity(ToBt(rb->velocity_));
    b->body->setAngularVelocity(ToBt(rb->angular_velocity_));
    rb->system_ = this;
    rb->state_ = b.get();
    bodies_.push_back(std::move(b));
}

void PhysicsSystem::BodyDisabled(Rigidbody* rb) {
    BodyState* b = StateOf(rb);
    if (!b) return;
    RemoveBodyFromWorld(*b);
    ForgetPairsOfBody(*b);
    structure_dirty_ = true;
}

void PhysicsSystem::BodyChanged(Rigidbody* rb) {
    if (BodyState* b = StateOf(rb)) b->dirty = true;
    structure_dirty_ = true;
}

void PhysicsSystem::RemoveBody(Rigidbody* rb) {
    BodyState* b = StateOf(rb);
    if (!b) return;
    RemoveBodyFromWorld(*b);
    ForgetPairsOfBody(*b);
    for (ColliderState* c : b->children) {
        c->body = nullptr;
        c->childIndex = -1;
    }
    // Triggers it carried must not keep a pointer to it.
    for (auto& c : colliders_)
        if (c->attached == rb) {
            c->attached = nullptr;
            c->settingsDirty = true;
        }
    rb->system_ = nullptr;
    rb->state_ = nullptr;
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
    structure_dirty_ = true;
}

void PhysicsSystem::AddWheel(WheelCollider* w) {
    if (!w || w->system_ == this) return;
    w->system_ = this;
    wheels_.push_back(w);
}

void PhysicsSystem::RemoveWheel(WheelCollider* w) {
    std::erase(wheels_, w);
    if (w) w->system_ = nullptr;
}

Rigidbody* PhysicsSystem::FindBody(const Component& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Every collider and wheel asks this every step. The walk's answer stands
// while no node changed parent and no Rigidbody was made or freed, provided
// it met at most one Rigidbody on the way and that one is still active: then
// nothing it looked at can read differently. Other walks are not kept.
Rigidbody* PhysicsSystem::FindBody(const Component& c, detail::BodyLookup& lookup) {
    World& world = c.gameObject().world();
    if (!lookup.bodySet) lookup.bodySet = &detail::BodySetRevision(world);
    const std::uint64_t hierarchy = world.hierarchyRevision(), bodies = *lookup.bodySet;
    if (lookup.hierarchy == hierarchy && lookup.bodies == bodies &&
        (!lookup.body || lookup.body->isActiveAndEnabled()))
        return lookup.body;
    Rigidbody* found = nullptr;
    int met = 0;
    for (const Transform* t = &c.transform(); t && !found; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) {
            ++met;
            if (rb->isActiveAndEnabled()) found = rb;
        }
    const bool keep = met == 0 || (met == 1 && found);
    lookup = {keep ? hierarchy : ~std::uint64_t{0}, bodies, found, lookup.bodySet};
    return found;
}

Rigidbody* PhysicsSystem::AttachedBody(const Collider& c) const {
    ColliderState* s = StateOf(&c);
    if (s && s->built) return s->attached;
    return c.CanMove() ? FindBody(c) : nullptr;
}

// ---------------------------------------------------------------- Bullet objects

void PhysicsSystem::AddObject(ColliderState& c) {
    if (c.objectInWorld || !c.object) return;
    bt_->world.addCollisionObject(c.object.get());
    c.objectInWorld = true;
}

void PhysicsSystem::RemoveObject(ColliderState& c) {
    if (!c.objectInWorld) return;
    bt_->world.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

void PhysicsSystem::AddBodyToWorld(BodyState& b) {
    if (b.inWorld) return;
    bt_->world.addRigidBody(b.body.get());
    if (!b.rb->use_gravity_) b.body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
}

void PhysicsSystem::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    bt_->world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsSystem::AttachChild(ColliderState& c, BodyState& b) {
    c.body = &b;
    b.children.push_back(&c);
    b.dirty = true;
}

void PhysicsSystem::DetachChild(ColliderState& c, bool forgetPairs) {
    BodyState* b = c.body;
    if (!b) return;
    // Out of the compound now: the shape may be freed before the next sync.
    if (c.shape.shape) b->compound->removeChildShape(c.shape.shape.get());
    std::erase(b->children, &c);
    // Removing reorders the compound's children; read the order back.
    b->children.clear();
    for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
        auto* cs = static_cast<ColliderState*>(b->compound->getChildShape(i)->getUserPointer());
        cs->childIndex = i;
        b->children.push_back(cs);
    }
    c.body = nullptr;
    c.childIndex = -1;
    b->dirty = true;
    if (forgetPairs) ForgetPairs(&c);
}

bool PhysicsSystem::BuildShapeFor(ColliderState& c, glm::vec3 scale) {
    // Take the old shape out of Bullet before it goes. Contacts are kept: a
    // resized collider still touching something is no new contact.
    RemoveObject(c);
    if (c.body) DetachChild(c, false);
    detail::ShapeBuild next;
    bool ok = c.collider->BuildShape(next, scale);
    if (ok && next.shape) {
        next.shape->setUserPointer(&c);
    } else {
        ok = false;
        next = {};
    }
    if (c.object) c.object->setCollisionShape(nullptr);
    c.shape = std::move(next);
    c.built = ok;
    c.builtScale = scale;
    c.shapeDirty = false;
    c.settingsDirty = true;
    return ok;
}

void PhysicsSystem::ConfigureObject(ColliderState& c) {
    RemoveObject(c);
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.shape.get());
    o.setUserPointer(&c.owner);
    int flags =
        c.objectFollows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Triggers stay awake so a body that falls asleep inside one stays inside.
    // Static solids sleep: Bullet then skips them against sleeping bodies.
    o.forceActivationState(c.trigger || c.objectFollows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setFriction(c.collider->friction());
    o.setRestitution(c.collider->bounciness());
    SyncObjectPose(c, true);
    AddObject(c);
}

// ---------------------------------------------------------------- sync

void PhysicsSystem::SyncTransforms() { Sync(); }

void PhysicsSystem::Sync() {
    bool refresh = false;
    const detail::PhysicsSettings& s = settings();
    if (s.revision != matrix_revision_) {
        matrix_revision_ = s.revision;
        refresh = true;
    }
    if (glm::vec3 g = s.gravity; g != gravity_) {
        gravity_ = g;
        bt_->world.setGravity(ToBt(g));
        for (auto& b : bodies_)
            if (b->inWorld && !b->rb->use_gravity_) b->body->setGravity(btVector3(0, 0, 0));
    }

    for (auto& b : bodies_)
        if (b->inWorld && !b->rb->isActiveAndEnabled()) {  // destroyed since: no OnDisable yet
            RemoveBodyFromWorld(*b);
            ForgetPairsOfBody(*b);
        }
    for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    for (auto& b : bodies_) {
        if (!b->rb->isActiveAndEnabled()) continue;
        if (b->dirty) RebuildBody(*b);
        AddBodyToWorld(*b);
    }
    SyncBodyPoses();
    for (auto& c : colliders_)
        if (c->objectInWorld) SyncObjectPose(*c, c->objectFollows);
    if (refresh) RefreshPairs();
    bt_->world.updateAabbs();
    aabbs_stale_ = false;
    structure_dirty_ = false;
    synced_revision_ = world() ? world()->sceneRevision() : ~std::uint64_t{0};
}

void PhysicsSystem::SyncCollider(ColliderState& c) {
    Collider* col = c.collider;
    bool want = col->isActiveAndEnabled();
    if (want) {
        glm::vec3 scale = col->transform().lossyScale();
        if (!c.built || c.shapeDirty || scale != c.builtScale) want = BuildShapeFor(c, scale);
    }
    if (!want) {
        bool was = c.objectInWorld || c.body;
        RemoveObject(c);
        if (c.body) DetachChild(c, true);
        if (was) ForgetPairs(&c);
        return;
    }

    Rigidbody* rb = col->CanMove() ? FindBody(*col, c.bodyLookup) : nullptr;
    BodyState* bs = StateOf(rb);
    if (!bs) rb = nullptr;
    bool trigger = col->isTrigger();
    int layer = ClampLayer(col->gameObject().layer());
    bool modeChanged = trigger != c.trigger || rb != c.attached;
    bool layerChanged = layer != c.layer;
    c.trigger = trigger;
    c.attached = rb;
    c.layer = layer;
    if (modeChanged) ForgetPairs(&c);

    if (bs && !trigger) {
        if (c.object) {
            RemoveObject(c);
            c.object.reset();
        }
        if (c.body != bs) {
            if (c.body) DetachChild(c, true);
            AttachChild(c, *bs);
        } else if (layerChanged || c.settingsDirty) {
            bs->dirty = true;
        }
    } else {
        if (c.body) DetachChild(c, true);
        bool follows = rb != nullptr;
        if (!c.objectInWorld || layerChanged || c.settingsDirty || follows != c.objectFollows ||
            modeChanged) {
            c.objectFollows = follows;
            ConfigureObject(c);
        }
    }
    c.settingsDirty = false;
}

void PhysicsSystem::RebuildBody(BodyState& b) {
    glm::vec3 com, inertia;
    SpreadMass(b, com, inertia);
    bool wasIn = b.inWorld;
    RebuildCompound(b, com);
    ConfigureBody(b, inertia);
    PlaceBody(b, com, inertia);
    if (wasIn && !b.inWorld) AddBodyToWorld(b);
    if (b.inWorld) bt_->world.updateSingleAabb(b.body.get());
    b.body->activate(true);
}

void PhysicsSystem::SpreadMass(BodyState& b, glm::vec3& com, glm::vec3& inertia) {
    Rigidbody& rb = *b.rb;
    const Transform& bt = rb.transform();

    // Mass spread over the colliders by volume.
    float totalVolume = 0.0f;
    std::vector<float> volumes;
    for (ColliderState* c : b.children) {
        RelativePose(bt, c->collider->transform(), c->collider->ShapeOrigin(), c->childPos, c->childRot);
        volumes.push_back(std::max(c->collider->Volume(c->builtScale), 0.0f));
        totalVolume += volumes.back();
    }
    std::vector<float> masses(b.children.size(), 0.0f);
    for (std::size_t i = 0; i < masses.size(); ++i)
        masses[i] = totalVolume > 0.0f ? rb.mass_ * volumes[i] / totalVolume
                                       : rb.mass_ / static_cast<float>(masses.size());
    com = glm::vec3(0.0f);
    if (rb.com_set_) {
        com = rb.com_;
    } else {
        for (std::size_t i = 0; i < masses.size(); ++i) com += masses[i] * b.children[i]->childPos;
        com /= rb.mass_;
    }
    // Inertia about the centre of mass along the body's axes; the off-axis
    // products are dropped, as Bullet keeps a diagonal tensor.
    glm::mat3 tensor(0.0f);
    for (std::size_t i = 0; i < masses.size(); ++i) {
        ColliderState* c = b.children[i];
        btVector3 local;
        c->shape.shape->calculateLocalInertia(masses[i], local);
        glm::mat3 r = glm::mat3_cast(c->childRot);
        glm::mat3 own =
            r *
            glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0), glm::vec3(0, 0, local.z())) *
            glm::transpose(r);
        glm::vec3 d = c->childPos - com;
        glm::mat3 shift = masses[i] * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
        tensor += own + shift;
    }
    inertia =
        b.children.empty() ? glm::vec3(rb.mass_ * 0.1f) : glm::vec3(tensor[0][0], tensor[1][1], tensor[2][2]);
    inertia = glm::max(inertia, glm::vec3(1e-4f * rb.mass_));
}

void PhysicsSystem::RebuildCompound(BodyState& b, glm::vec3 com) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;

    // The compound from scratch: a new revision makes Bullet drop stale child pairs.
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    std::uint32_t layers = 0;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderState* c = b.children[i];
        compound.addChildShape(ToBt(c->childPos - com, c->childRot), c->shape.shape.get());
        c->childIndex = static_cast<int>(i);
        layers |= 1u << c->layer;
    }
    if (b.children.empty()) layers = 1u << ClampLayer(rb.gameObject().layer());

    btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : &compound;
    // A new shape type, kinematic switch or new layers need fresh broadphase pairs.
    if (b.inWorld && (body.getCollisionShape() != shape || b.kinematic != rb.kinematic_ || layers != b.layerBits))
        RemoveBodyFromWorld(b);
    body.setCollisionShape(shape);
    b.layerBits = layers;
}

void PhysicsSystem::ConfigureBody(BodyState& b, glm::vec3 inertia) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;

    int flags = body.getCollisionFlags() & ~static_cast<int>(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb.kinematic_) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(rb.mass_, ToBt(inertia));
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    // Bodies without gravity keep the world's out when it changes.
    int bodyFlags = body.getFlags() & ~static_cast<int>(BT_DISABLE_WORLD_GRAVITY);
    body.setFlags(rb.use_gravity_ ? bodyFlags : bodyFlags | static_cast<int>(BT_DISABLE_WORLD_GRAVITY));
    body.setGravity(rb.use_gravity_ && !rb.kinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    body.updateInertiaTensor();
    float dt = Time::kFixedDeltaTime;
    body.setDamping(BulletDamping(rb.drag_, dt), BulletDamping(rb.angular_drag_, dt));
    // Bullet's defaults (0.8 m/s) would stop a slowly rolling car dead.
    body.setSleepingThresholds(0.05f, 0.05f);
    unsigned k = rb.constraints_;
    body.setLinearFactor(btVector3((k & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   (k & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   (k & RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((k & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    (k & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    (k & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    if (!b.children.empty()) {
        body.setFriction(b.children.front()->collider->friction());
        body.setRestitution(b.children.front()->collider->bounciness());
    }
}

void PhysicsSystem::PlaceBody(BodyState& b, glm::vec3 com, glm::vec3 inertia) {
    const Transform& bt = b.rb->transform();
    btRigidBody& body = *b.body;

    // Same pose on screen; the Bullet frame sits on the new centre of mass.
    glm::vec3 pos = bt.position();
    glm::quat rot = bt.rotation();
    btTransform x = ToBt(pos + rot * com, rot);
    body.setWorldTransform(x);
    body.setInterpolationWorldTransform(x);
    b.motion->setWorldTransform(x);
    b.lastPos = pos;
    b.lastRot = rot;
    b.com = com;
    b.inertia = inertia;
    b.kinematic = b.rb->kinematic_;
    b.dirty = false;
}

void PhysicsSystem::SyncBodyPoses() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.inWorld) continue;
        const Transform& t = b.rb->transform();
        // A collider moved within its body reshapes it.
        for (ColliderState* c : b.children) {
            glm::vec3 p;
            glm::quat q;
            RelativePose(t, c->collider->transform(), c->collider->ShapeOrigin(), p, q);
            if (p != c->childPos || q != c->childRot) {
                RebuildBody(b);
                break;
            }
        }
        glm::vec3 pos = t.position();
        glm::quat rot = t.rotation();
        if (b.kinematic) {
            // Through the motion state, so Bullet derives the velocity that
            // carries bodies it touches.
            btTransform x = ToBt(pos + rot * b.com, rot);
            b.motion->setWorldTransform(x);
            b.body->setWorldTransform(x);
        } else if (pos != b.lastPos || rot != b.lastRot) {
            btTransform x = ToBt(pos + rot * b.com, rot);
            b.body->setWorldTransform(x);
            b.body->setInterpolationWorldTransform(x);
            b.motion->setWorldTransform(x);
            b.body->activate(true);
            b.lastPos = pos;
            b.lastRot = rot;
        }
    }
}

void PhysicsSystem::SyncObjectPose(ColliderState& c, bool force) {
    const Transform& t = c.collider->transform();
    // Most static objects never move: a pose not built again since it was read is the same.
    if (!force && t.poseCurrent() && t.poseVersion() == c.lastPoseVersion) return;
    glm::vec3 pos = t.TransformPoint(c.collider->ShapeOrigin());
    glm::quat rot = t.rotation();
    const bool same = pos == c.lastPos && rot == c.lastRot;
    c.lastPoseVersion = t.poseVersion();
    if (!force && same) return;
    c.object->setWorldTransform(ToBt(pos, rot));
    c.object->setInterpolationWorldTransform(ToBt(pos, rot));
    c.lastPos = pos;
    c.lastRot = rot;
    if (c.objectInWorld) bt_->world.updateSingleAabb(c.object.get());
}

void PhysicsSystem::RefreshPairs() {
    // Re-adding makes the broadphase ask the pair filter again; our own
    // record of who touches whom stays, so nothing enters twice.
    for (auto& b : bodies_)
        if (b->inWorld) {
            RemoveBodyFromWorld(*b);
            AddBodyToWorld(*b);
        }
    for (auto& c : colliders_)
        if (c->objectInWorld) {
            RemoveObject(*c);
            AddObject(*c);
        }
}

}  // namespace engine
