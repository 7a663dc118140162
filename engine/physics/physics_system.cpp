#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/guarded.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/contact_exit_handler.hpp"
#include "engine/physics/detail.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::ObjectOwner;
using detail::ToBt;
using detail::ToGlm;

namespace {

// A new solid contact counts once the shapes are this close; it lasts while
// Bullet keeps any point for the pair. The gap keeps resting contacts from
// flickering between enter and exit.
constexpr float kEnterSlop = 0.01f;
// Rays longer than this lose precision in the broadphase for nothing.
constexpr float kMaxRayLength = 100000.0f;

const ObjectOwner* OwnerOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectOwner*>(o->getUserPointer()) : nullptr;
}

// Compound children carry their ColliderState as the shape's user pointer, so
// the layer matrix applies collider by collider inside a body too.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = s0 ? static_cast<const ColliderState*>(s0->getUserPointer()) : nullptr;
    auto* b = s1 ? static_cast<const ColliderState*>(s1->getUserPointer()) : nullptr;
    if (!a || !b) return true;
    return detail::LayersCollide(a->layer, b->layer);
}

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

bool Live(const Collider* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

// ---------------------------------------------------------------- Bullet world

struct PairFilter : btOverlapFilterCallback {
    const PhysicsSystem* system = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto* b = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && system->ShouldPair(*a, *b);
    }
};

namespace detail {
struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};
}  // namespace detail

struct PhysicsSystem::Touch {
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
    float minDistance = std::numeric_limits<float>::max();
    std::vector<ContactPoint> points;  // normals towards a
    glm::vec3 impulseOnA{0.0f};
};

struct PhysicsSystem::Event {
    Ref<Collider> a, b;
    bool trigger = false;
    bool enter = true;
    std::vector<ContactPoint> points;  // as seen from a
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 relativeVelocityOnA{0.0f};  // b's velocity minus a's
};

std::size_t PhysicsSystem::PairHash::operator()(const PairKey& k) const {
    auto h = std::hash<const void*>{};
    return h(k.a) * 31u ^ h(k.b);
}

PhysicsSystem::PhysicsSystem() : bt_(std::make_unique<detail::BulletWorld>()) {
    bt_->filter.system = this;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    // Static objects get their boxes refreshed when they move, not every step.
    bt_->world.setForceUpdateAllAabbs(false);
    gravity_ = Physics::gravity();
    bt_->world.setGravity(ToBt(gravity_));
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    matrix_revision_ = detail::LayerMatrixRevision();
    if (World* w = World::Current()) {
        for (Rigidbody* rb : w->FindObjectsOfType<Rigidbody>()) AddBody(rb);
        for (Collider* c : w->FindObjectsOfType<Collider>()) AddCollider(c);
        for (WheelCollider* wc : w->FindObjectsOfType<WheelCollider>()) AddWheel(wc);
    }
}

PhysicsSystem::~PhysicsSystem() {
    // Components outlive us in some teardowns: leave them as if never seen.
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        b->rb->velocity_ = ToGlm(b->body->getLinearVelocity());
        b->rb->angular_velocity_ = ToGlm(b->body->getAngularVelocity());
        b->rb->system_ = nullptr;
        b->rb->state_ = nullptr;
    }
    for (auto& c : colliders_) {
        RemoveObject(*c);
        c->collider->system_ = nullptr;
        c->collider->state_ = nullptr;
    }
    for (WheelCollider* w : wheels_) w->system_ = nullptr;
    bodies_.clear();
    colliders_.clear();
    if (gCompoundChildShapePairCallback == &ChildPairAllowed) gCompoundChildShapePairCallback = nullptr;
    if (gCompoundCompoundChildShapePairCallback == &ChildPairAllowed)
        gCompoundCompoundChildShapePairCallback = nullptr;
}

std::size_t PhysicsSystem::rigidBodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(bodies_.begin(), bodies_.end(), [](const auto& b) { return b->inWorld; }));
}

std::size_t PhysicsSystem::collisionObjectCount() const {
    return static_cast<std::size_t>(bt_->world.getNumCollisionObjects());
}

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

void PhysicsSystem::ForgetPairs(const ColliderState* c) {
    std::erase_if(touching_, [c](const auto& kv) { return kv.first.a == c || kv.first.b == c; });
}

void PhysicsSystem::ForgetPairsOfBody(const BodyState& b) {
    for (const ColliderState* c : b.children) ForgetPairs(c);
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
    if (detail::LayerMatrixRevision() != matrix_revision_) {
        matrix_revision_ = detail::LayerMatrixRevision();
        refresh = true;
    }
    if (glm::vec3 g = Physics::gravity(); g != gravity_) {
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

    Rigidbody* rb = col->CanMove() ? FindBody(*col) : nullptr;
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
    Rigidbody& rb = *b.rb;
    const Transform& bt = rb.transform();
    btRigidBody& body = *b.body;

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
    glm::vec3 com(0.0f);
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
    glm::vec3 inertia =
        b.children.empty() ? glm::vec3(rb.mass_ * 0.1f) : glm::vec3(tensor[0][0], tensor[1][1], tensor[2][2]);
    inertia = glm::max(inertia, glm::vec3(1e-4f * rb.mass_));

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
    bool wasIn = b.inWorld;
    // A new shape type, kinematic switch or new layers need fresh broadphase pairs.
    if (wasIn && (body.getCollisionShape() != shape || b.kinematic != rb.kinematic_ || layers != b.layerBits))
        RemoveBodyFromWorld(b);
    body.setCollisionShape(shape);
    b.layerBits = layers;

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
    b.kinematic = rb.kinematic_;
    b.dirty = false;
    if (wasIn && !b.inWorld) AddBodyToWorld(b);
    if (b.inWorld) bt_->world.updateSingleAabb(&body);
    body.activate(true);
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
    glm::vec3 pos = t.TransformPoint(c.collider->ShapeOrigin());
    glm::quat rot = t.rotation();
    if (!force && pos == c.lastPos && rot == c.lastRot) return;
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

bool PhysicsSystem::ShouldPair(const ObjectOwner& a, const ObjectOwner& b) const {
    struct Side {
        const Rigidbody* rb;
        bool dynamic;
        bool trigger;
        std::uint32_t layers;
    };
    auto describe = [](const ObjectOwner& o) -> Side {
        if (o.body) return {o.body->rb, !o.body->kinematic, false, o.body->layerBits};
        return {o.collider->attached, false, o.collider->trigger, 1u << o.collider->layer};
    };
    Side x = describe(a), y = describe(b);
    if (x.rb && x.rb == y.rb) return false;
    if (x.trigger || y.trigger) {
        if (!x.rb && !y.rb) return false;  // two static things never meet
    } else if (!x.dynamic && !y.dynamic) {
        return false;
    }
    return detail::AnyLayersCollide(x.layers, y.layers);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    Sync();
    ApplyPendingForces();
    SaveVelocities();
    StepWheels(dt);
    bt_->world.stepSimulation(dt, 0, dt);
    ++steps_;
    WriteBack();
    aabbs_stale_ = true;
    std::vector<Event> events;
    CollectContacts(events);
    Deliver(events);
}

void PhysicsSystem::ApplyPendingForces() {
    for (auto& b : bodies_) {
        Rigidbody& rb = *b->rb;
        if (b->inWorld && !b->kinematic &&
            (rb.pending_force_ != glm::vec3(0.0f) || rb.pending_torque_ != glm::vec3(0.0f))) {
            b->body->applyCentralForce(ToBt(rb.pending_force_));
            b->body->applyTorque(ToBt(rb.pending_torque_));
            b->body->activate(true);
        }
        rb.pending_force_ = glm::vec3(0.0f);
        rb.pending_torque_ = glm::vec3(0.0f);
    }
}

void PhysicsSystem::SaveVelocities() {
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        b->preVelocity = ToGlm(b->body->getLinearVelocity());
        b->preAngular = ToGlm(b->body->getAngularVelocity());
        b->preCom = ToGlm(b->body->getCenterOfMassPosition());
        b->wasActive = b->body->isActive();
    }
}

void PhysicsSystem::WriteBack() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.inWorld || b.kinematic || !(b.wasActive || b.body->isActive())) continue;
        const btTransform& x = b.body->getWorldTransform();
        glm::quat rot = glm::normalize(ToGlm(x.getRotation()));
        Transform& t = b.rb->transform();
        t.set_position(ToGlm(x.getOrigin()) - rot * b.com);
        t.set_rotation(rot);
        b.lastPos = t.position();
        b.lastRot = t.rotation();
    }
}

// ---------------------------------------------------------------- contacts

namespace {

ColliderState* Resolve(const ObjectOwner& o, int index) {
    if (o.collider) return o.collider;
    const auto& kids = o.body->children;
    if (index >= 0 && static_cast<std::size_t>(index) < kids.size()) return kids[index];
    return kids.size() == 1 ? kids.front() : nullptr;
}

}  // namespace

void PhysicsSystem::CollectContacts(std::vector<Event>& events) {
    std::unordered_map<PairKey, Touch, PairHash> now;
    btCollisionDispatcher& d = bt_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const ObjectOwner* o0 = OwnerOf(m->getBody0());
        const ObjectOwner* o1 = OwnerOf(m->getBody1());
        if (!o0 || !o1) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderState* c0 = Resolve(*o0, pt.m_index0);
            ColliderState* c1 = Resolve(*o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool swap = std::less<const ColliderState*>{}(c1, c0);
            Touch& t = now[{swap ? c1 : c0, swap ? c0 : c1}];
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.trigger = c0->trigger || c1->trigger;
            float dist = static_cast<float>(pt.getDistance());
            t.minDistance = std::min(t.minDistance, dist);
            // Bullet's normal points from body 1 to body 0.
            glm::vec3 towardsA = ToGlm(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            glm::vec3 p = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
            t.points.push_back({p, towardsA, dist, t.a->collider, t.b->collider});
            t.impulseOnA += towardsA * static_cast<float>(pt.getAppliedImpulse());
        }
    }

    auto velocityAt = [this](const ColliderState* c, glm::vec3 p) {
        const BodyState* b = c->body ? c->body : StateOf(c->attached);
        if (!b || !b->inWorld) return glm::vec3(0.0f);
        return b->preVelocity + glm::cross(b->preAngular, p - b->preCom);
    };

    std::unordered_map<PairKey, bool, PairHash> next;
    for (auto& [key, t] : now) {
        bool was = touching_.count(key) > 0;
        bool touch = was || t.minDistance <= (t.trigger ? 0.0f : kEnterSlop);
        if (!touch) continue;
        next[key] = t.trigger;
        if (was) continue;
        Event e;
        e.a = t.a->collider;
        e.b = t.b->collider;
        e.trigger = t.trigger;
        e.enter = true;
        if (!t.trigger) {
            glm::vec3 p = t.points.front().point;
            e.relativeVelocityOnA = velocityAt(t.b, p) - velocityAt(t.a, p);
            e.impulseOnA = t.impulseOnA;
            e.points = std::move(t.points);
        }
        events.push_back(std::move(e));
    }
    for (auto& [key, trigger] : touching_) {
        if (next.count(key)) continue;
        Event e;
        e.a = key.a->collider;
        e.b = key.b->collider;
        e.trigger = trigger;
        e.enter = false;
        events.push_back(std::move(e));
    }
    touching_ = std::move(next);
}

void PhysicsSystem::Deliver(const std::vector<Event>& events) {
    auto deliverSide = [this](const Event& e, Collider& self, Collider& other, bool flip) {
        Rigidbody* selfBody = AttachedBody(self);
        GameObject* receivers[2] = {nullptr, nullptr};
        if (e.trigger) {
            // Both the trigger's object and the body that carries it hear of it.
            receivers[0] = &self.gameObject();
            if (selfBody && &selfBody->gameObject() != receivers[0]) receivers[1] = &selfBody->gameObject();
        } else {
            receivers[0] = selfBody ? &selfBody->gameObject() : &self.gameObject();
        }
        Collision collision;
        if (!e.trigger) {
            collision.collider = &other;
            collision.gameObject = &other.gameObject();
            collision.rigidbody = AttachedBody(other);
            collision.transform =
                collision.rigidbody ? &collision.rigidbody->transform() : &other.transform();
            float s = flip ? -1.0f : 1.0f;
            collision.relativeVelocity = e.relativeVelocityOnA * s;
            collision.impulse = e.impulseOnA * s;
            for (const ContactPoint& p : e.points)
                collision.contacts.push_back({p.point, p.normal * s, p.separation, &self, &other});
        }
        for (GameObject* go : receivers) {
            if (!go || go->destroying() || !go->activeInHierarchy()) continue;
            // Handlers may add components: walk what is there now.
            std::vector<Component*> comps;
            for (const auto& c : go->components()) comps.push_back(c.get());
            for (Component* c : comps) {
                if (!c->awoken() || !c->isActiveAndEnabled()) continue;
                if (e.enter) {
                    if (e.trigger)
                        Guarded("OnTriggerEnter", *c, [&] { c->OnTriggerEnter(other); });
                    else
                        Guarded("OnCollisionEnter", *c, [&] { c->OnCollisionEnter(collision); });
                } else if (auto* h = dynamic_cast<ContactExitHandler*>(c)) {
                    if (e.trigger)
                        Guarded("OnTriggerExit", *c, [&] { h->OnTriggerExit(other); });
                    else
                        Guarded("OnCollisionExit", *c, [&] { h->OnCollisionExit(collision); });
                }
            }
        }
    };
    for (const Event& e : events) {
        // A handler earlier in the list may have disabled or destroyed either side.
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!Live(a) || !Live(b)) continue;
        deliverSide(e, *a, *b, false);
        if (!Live(a) || !Live(b)) continue;
        deliverSide(e, *b, *a, true);
    }
}

// ---------------------------------------------------------------- queries

namespace {

// Bullet casts rays at convex shapes iteratively, which on a box the size of a
// floor is a millimetre out: enough to make a wheel's spring buzz. Boxes and
// spheres get the exact answer instead. Fraction runs 0..1 from `from` to `to`.
bool ExactRay(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normal) {
    btTransform inv = xf.inverse();
    btVector3 o = inv * from;
    btVector3 d = inv * to - o;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
            if (btFabs(d[i]) < btScalar(1e-12)) {
                if (o[i] < -half[i] || o[i] > half[i]) return false;
                continue;
            }
            btScalar t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
            btScalar s = -1;
            if (t1 > t2) {
                std::swap(t1, t2);
                s = 1;
            }
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = s;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        if (axis < 0 || tmin < 0 || tmin > 1) return false;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        fraction = tmin;
        normal = xf.getBasis() * n;
        return true;
    }
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        btScalar a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
        btScalar disc = b * b - a * c;
        if (a <= 0 || disc < 0) return false;
        btScalar t = (-b - btSqrt(disc)) / a;
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = xf.getBasis() * (o + d * t).normalized();
        return true;
    }
    return false;
}

class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const btVector3& from, const btVector3& to, std::uint32_t mask, bool hitTriggers, bool all,
                 const BodyState* exclude)
        : from_(from), to_(to), mask_(mask), hit_triggers_(hitTriggers), all_(all), exclude_(exclude) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectOwner* o = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!o) return false;
        if (o->body) {
            if (o->body == exclude_ || !o->body->rb->isActiveAndEnabled()) return false;
            return (o->body->layerBits & mask_) != 0;
        }
        const ColliderState& c = *o->collider;
        if (c.trigger && !hit_triggers_) return false;
        if (exclude_ && c.attached == exclude_->rb) return false;
        return ((1u << c.layer) & mask_) && c.collider->isActiveAndEnabled();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectOwner* o = OwnerOf(r.m_collisionObject);
        const ColliderState* c = nullptr;
        int tri = -1;
        if (o->body) {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            c = Resolve(*o, child);
            // Inside a body the mask still applies collider by collider.
            if (!c || !((1u << c->layer) & mask_) || !c->collider->isActiveAndEnabled())
                return m_closestHitFraction;
        } else {
            c = o->collider;
            tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        }
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        btScalar fraction = r.m_hitFraction;
        const btTransform& xf = r.m_collisionObject->getWorldTransform();
        if (o->body && c->childIndex >= 0) {
            const btCompoundShape& compound = *o->body->compound;
            ExactRay(compound.getChildShape(c->childIndex), xf * compound.getChildTransform(c->childIndex),
                     from_, to_, fraction, normal);
        } else if (!o->body) {
            ExactRay(r.m_collisionObject->getCollisionShape(), xf, from_, to_, fraction, normal);
        }
        glm::vec3 n = ToGlm(normal);
        float f = static_cast<float>(fraction);
        m_collisionObject = r.m_collisionObject;
        if (!all_) {
            m_closestHitFraction = fraction;
            hits.assign(1, {c, f, n, tri});
            return fraction;
        }
        auto it = std::find_if(hits.begin(), hits.end(), [c](const auto& h) { return h.collider == c; });
        if (it == hits.end())
            hits.push_back({c, f, n, tri});
        else if (f < it->fraction)
            *it = {c, f, n, tri};
        return m_closestHitFraction;  // stays 1: keep collecting
    }

    struct Hit {
        const ColliderState* collider;
        float fraction;
        glm::vec3 normal;
        int triangle;
    };
    std::vector<Hit> hits;

private:
    btVector3 from_, to_;
    std::uint32_t mask_;
    bool hit_triggers_;
    bool all_;
    const BodyState* exclude_;
};

}  // namespace

void PhysicsSystem::PrepareQueries() {
    // Colliders added, removed or reshaped always count; moved ones only
    // when transforms sync themselves.
    if (Physics::autoSyncTransforms() || structure_dirty_) {
        Sync();
    } else if (aabbs_stale_) {
        bt_->world.updateAabbs();
        aabbs_stale_ = false;
    }
}

void PhysicsSystem::CastRay(glm::vec3 from, glm::vec3 to, std::uint32_t mask, bool hitTriggers, bool all,
                            const BodyState* exclude, std::vector<RayHitRaw>& out) {
    RayCollector cb(ToBt(from), ToBt(to), mask, hitTriggers, all, exclude);
    bt_->world.rayTest(ToBt(from), ToBt(to), cb);
    out.clear();
    for (const auto& h : cb.hits) out.push_back({h.collider, h.fraction, h.normal, h.triangle});
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
}

RaycastHit PhysicsSystem::MakeHit(const RayHitRaw& raw, glm::vec3 origin, glm::vec3 to) const {
    RaycastHit hit;
    hit.point = origin + (to - origin) * raw.fraction;
    hit.distance = glm::length(to - origin) * raw.fraction;
    float len = glm::length(raw.normal);
    hit.normal = len > 0.0f ? raw.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    Collider* c = raw.collider->collider;
    hit.collider = c;
    hit.rigidbody = raw.collider->attached;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
    c->FillSurface(hit, raw.triangle);
    return hit;
}

std::optional<RaycastHit> PhysicsSystem::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 int layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    PrepareQueries();
    glm::vec3 to = origin + direction / len * std::min(maxDistance, kMaxRayLength);
    std::vector<RayHitRaw> raw;
    CastRay(origin, to, static_cast<std::uint32_t>(layerMask), hitTriggers, false, nullptr, raw);
    if (raw.empty()) return std::nullopt;
    return MakeHit(raw.front(), origin, to);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                  int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return hits;
    PrepareQueries();
    glm::vec3 to = origin + direction / len * std::min(maxDistance, kMaxRayLength);
    std::vector<RayHitRaw> raw;
    CastRay(origin, to, static_cast<std::uint32_t>(layerMask), hitTriggers, true, nullptr, raw);
    for (const auto& r : raw) hits.push_back(MakeHit(r, origin, to));
    return hits;
}

}  // namespace engine
