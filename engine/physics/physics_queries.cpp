// The physics system's queries: rays cast into the Bullet world, with exact
// answers for boxes and spheres.
#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

using detail::BodyState;
using detail::ColliderAt;
using detail::ColliderState;
using detail::ObjectOwner;
using detail::OwnerOf;
using detail::ToBt;
using detail::ToGlm;

namespace {

// Rays longer than this lose precision in the broadphase for nothing.
constexpr float kMaxRayLength = 100000.0f;

// Bullet casts rays at convex shapes iteratively, which on a box the size of a
// floor is a millimetre out: enough to make a wheel's spring buzz. Boxes and
// spheres get the exact answer instead. Fraction runs 0..1 from `from` to `to`.
bool ExactRay(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normal) {
    // In the shape's own space the box is aligned to the axes and the sphere sits at the origin. d
    // keeps its full length, so a parameter t along it is already the fraction.
    btTransform inv = xf.inverse();
    btVector3 o = inv * from;
    btVector3 d = inv * to - o;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        // Slab test: tmin is the latest entry into the three pairs of faces, tmax the earliest
        // exit. With half extent 1 and a ray from x=5 to x=-5, the faces are crossed at 0.6 and
        // 0.4; after the swap the entry is 0.4 with normal +x.
        btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to these faces would divide by almost zero. It misses if it runs
            // outside them; otherwise this axis sets no limit.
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
            // The ray leaves one slab before it enters another, so it passes the box by.
            if (tmin > tmax) return false;
        }
        // No axis was set if the ray has no length. A negative tmin means the start is inside or
        // past the box, and above 1 the ray ends short of it.
        if (axis < 0 || tmin < 0 || tmin > 1) return false;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        fraction = tmin;
        // Only the rotation applies to a direction; the position must stay out.
        normal = xf.getBasis() * n;
        return true;
    }
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        // Solves |o + t*d| = r with b as half the usual linear term, which drops the factors 2 and
        // 4. For r=1, o=(0,0,-5) and d=(0,0,10): a=100, b=-50, c=24, disc=100 and
        // t=(50-10)/100=0.4, the point z=-1.
        btScalar a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
        btScalar disc = b * b - a * c;
        if (a <= 0 || disc < 0) return false;
        // The smaller root is where the ray enters. It is negative when the ray starts inside the
        // sphere, which counts as no exact answer.
        btScalar t = (-b - btSqrt(disc)) / a;
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = xf.getBasis() * (o + d * t).normalized();
        return true;
    }
    // fraction and normal are written only on success, so for other shapes the caller keeps the
    // values Bullet gave.
    return false;
}

// Whether a query on `mask` looks at this Bullet object at all. A body is
// looked at when any of its colliders' layers is on the mask; its colliders
// are sorted out one by one when they are met (BodyChild).
bool Considered(const ObjectOwner* o, std::uint32_t mask, bool hitTriggers, const BodyState* exclude) {
    if (!o) return false;
    if (o->body) {
        if (o->body == exclude || !o->body->rb->isActiveAndEnabled()) return false;
        return (o->body->layerBits & mask) != 0;
    }
    const ColliderState& c = *o->collider;
    if (c.trigger && !hitTriggers) return false;
    if (exclude && c.attached == exclude->rb) return false;
    return ((1u << c.layer) & mask) && c.collider->isActiveAndEnabled();
}

// The collider of a body met at compound child `child`, when the mask takes it.
const ColliderState* BodyChild(const ObjectOwner& o, int child, std::uint32_t mask) {
    const ColliderState* c = ColliderAt(o, child);
    // Inside a body the mask still applies collider by collider.
    if (!c || !((1u << c->layer) & mask) || !c->collider->isActiveAndEnabled()) return nullptr;
    return c;
}

// Hits go straight into the caller's list (kept from ray to ray, so a cast
// allocates nothing once the list has grown).
template <class Hits>
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const btVector3& from, const btVector3& to, std::uint32_t mask, bool hitTriggers, bool all,
                 const BodyState* exclude, Hits& hits)
        : hits(hits), from_(from), to_(to), mask_(mask), hit_triggers_(hitTriggers), all_(all), exclude_(exclude) {
        // Drops the hits of the previous cast but keeps the vector's capacity.
        hits.clear();
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Considered(OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask_, hit_triggers_,
                          exclude_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectOwner* o = OwnerOf(r.m_collisionObject);
        const ColliderState* c = nullptr;
        int tri = -1;
        if (o->body) {
            c = BodyChild(*o, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0, mask_);
            if (!c) return m_closestHitFraction;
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
            if (hits.empty())
                hits.push_back({c, f, n, tri});
            else
                hits.front() = {c, f, n, tri};
            return fraction;
        }
        auto it = std::find_if(hits.begin(), hits.end(), [c](const auto& h) { return h.collider == c; });
        if (it == hits.end())
            hits.push_back({c, f, n, tri});
        else if (f < it->fraction)
            *it = {c, f, n, tri};
        return m_closestHitFraction;  // stays 1: keep collecting
    }

    // Refers to the caller's list, which has to outlive the collector.
    Hits& hits;

private:
    btVector3 from_, to_;
    std::uint32_t mask_;
    bool hit_triggers_;
    bool all_;
    const BodyState* exclude_;
};

// The nearest collider a swept sphere meets.
class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(std::uint32_t mask, bool hitTriggers) : mask_(mask), hit_triggers_(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Considered(OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask_, hit_triggers_,
                          nullptr);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ObjectOwner* o = OwnerOf(r.m_hitCollisionObject);
        const ColliderState* c =
            o->body ? BodyChild(*o, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0, mask_) : o->collider;
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    const ColliderState* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};

private:
    std::uint32_t mask_;
    bool hit_triggers_;
};

// Every collider that touches or reaches into the query object.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const btCollisionObject* self, std::uint32_t mask, bool hitTriggers)
        : self_(self), mask_(mask), hit_triggers_(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self_ && Considered(OwnerOf(o), mask_, hit_triggers_, nullptr);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool firstIsSelf = w0->getCollisionObject() == self_;
        const btCollisionObjectWrapper* other = firstIsSelf ? w1 : w0;
        int index = firstIsSelf ? index1 : index0;
        const ObjectOwner* o = OwnerOf(other->getCollisionObject());
        if (!o) return 0;
        const ColliderState* c = o->collider;
        if (o->body) {
            // The body's own child sits right under the body's wrapper, whatever lies below it.
            const btCollisionObjectWrapper* w = other;
            while (w->m_parent && w->m_parent->m_parent) w = w->m_parent;
            c = BodyChild(*o, w->m_parent ? w->m_index : index, mask_);
        }
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }

    std::vector<const ColliderState*> found;

private:
    const btCollisionObject* self_;
    std::uint32_t mask_;
    bool hit_triggers_;
};

}  // namespace

// Nothing that a sync reads has changed since the last one: several queries
// in a row (one per wheel, say) sync once.
bool PhysicsSystem::InSync() const {
    if (!world()) return false;
    const detail::PhysicsSettings& s = settings();
    return world()->sceneRevision() == synced_revision_ && s.revision == matrix_revision_ && s.gravity == gravity_;
}

void PhysicsSystem::PrepareQueries() {
    // Colliders added, removed or reshaped always count; moved ones only
    // when transforms sync themselves.
    if (structure_dirty_ || (settings().autoSync && !InSync())) {
        Sync();
    } else if (aabbs_stale_) {
        bt_->world.updateAabbs();
        aabbs_stale_ = false;
    }
}

void PhysicsSystem::CastRay(glm::vec3 from, glm::vec3 to, std::uint32_t mask, bool hitTriggers, bool all,
                            const BodyState* exclude, std::vector<RayHitRaw>& out) {
    RayCollector<std::vector<RayHitRaw>> cb(ToBt(from), ToBt(to), mask, hitTriggers, all, exclude, out);
    bt_->world.rayTest(ToBt(from), ToBt(to), cb);
    // Bullet reports hits in no useful order; callers rely on nearest first.
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
}

void PhysicsSystem::GatherRayCandidates(glm::vec3 lo, glm::vec3 hi) {
    struct Gather final : btBroadphaseAabbCallback {
        std::vector<const btBroadphaseProxy*>& out;
        explicit Gather(std::vector<const btBroadphaseProxy*>& o) : out(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out.push_back(proxy);
            return true;
        }
    };
    bt_->rayCandidates.clear();
    Gather gather(bt_->rayCandidates);
    // Both walk the tree depth first the same way, so the objects come in
    // the order a ray cast through the broadphase would meet them.
    bt_->broadphase.aabbTest(ToBt(lo), ToBt(hi), gather);
}

// Bullet's rayTest, minus the walk of the tree: each candidate whose leaf box
// the ray's box meets, in turn, until a hit at the very start. A leaf the
// ray's box misses holds no hit (every object's box reaches the contact
// threshold beyond its shape), so which ray hits what, and which of two equal
// hits wins, is as the broadphase would have it.
void PhysicsSystem::CastRayAmongCandidates(glm::vec3 from, glm::vec3 to, std::uint32_t mask, const BodyState* exclude,
                                           std::vector<RayHitRaw>& out) {
    const btVector3 a = ToBt(from), b = ToBt(to);
    RayCollector<std::vector<RayHitRaw>> cb(a, b, mask, false, false, exclude, out);
    btTransform fromXf, toXf;
    fromXf.setIdentity();
    fromXf.setOrigin(a);
    toXf.setIdentity();
    toXf.setOrigin(b);
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    for (const btBroadphaseProxy* proxy : bt_->rayCandidates) {
        if (cb.m_closestHitFraction == btScalar(0)) break;
        const btDbvtVolume& leaf = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        if (!TestAabbAgainstAabb2(lo, hi, leaf.Mins(), leaf.Maxs())) continue;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle())) continue;
        btCollisionWorld::rayTestSingle(fromXf, toXf, object, object->getCollisionShape(), object->getWorldTransform(),
                                        cb);
    }
}

RaycastHit PhysicsSystem::MakeHit(const RayHitRaw& raw, glm::vec3 origin, glm::vec3 to) const {
    RaycastHit hit;
    hit.point = origin + (to - origin) * raw.fraction;
    hit.distance = glm::length(to - origin) * raw.fraction;
    float len = glm::length(raw.normal);
    // A zero normal cannot be normalized, so straight up stands in for it.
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
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    PrepareQueries();
    // The clamp also turns an infinite maxDistance into a finite end point.
    glm::vec3 to = origin + direction / len * std::min(maxDistance, kMaxRayLength);
    // The shared list is overwritten by the next Raycast, so the hit is copied out before
    // returning.
    std::vector<RayHitRaw>& raw = ray_hits_;
    // The cast to unsigned keeps the bits, so a mask of -1 selects all 32 layers.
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
    // A local list, unlike in Raycast, so this does not disturb ray_hits_.
    std::vector<RayHitRaw> raw;
    CastRay(origin, to, static_cast<std::uint32_t>(layerMask), hitTriggers, true, nullptr, raw);
    for (const auto& r : raw) hits.push_back(MakeHit(r, origin, to));
    return hits;
}

std::vector<const ColliderState*> PhysicsSystem::Overlapping(glm::vec3 position, float radius, int layerMask,
                                                            bool hitTriggers) {
    PrepareQueries();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    OverlapCollector cb(&probe, static_cast<std::uint32_t>(layerMask), hitTriggers);
    bt_->world.contactTest(&probe, cb);
    // In the order the colliders were made, not the order Bullet met them.
    std::sort(cb.found.begin(), cb.found.end(), [](const auto* a, const auto* b) { return a->serial < b->serial; });
    return std::move(cb.found);
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(glm::vec3 position, float radius, int layerMask,
                                                   bool hitTriggers) {
    std::vector<Collider*> out;
    if (!(radius > 0.0f)) return out;
    for (const ColliderState* c : Overlapping(position, radius, layerMask, hitTriggers)) out.push_back(c->collider);
    return out;
}

std::optional<RaycastHit> PhysicsSystem::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, int layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    glm::vec3 dir = direction / len;
    auto hitOn = [](const ColliderState& c) {
        RaycastHit hit;
        hit.collider = c.collider;
        hit.rigidbody = c.attached;
        hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c.collider->transform();
        return hit;
    };
    // Bullet's sweep says nothing sure about a shape it starts inside.
    auto inside = Overlapping(origin, radius, layerMask, hitTriggers);
    if (!inside.empty()) {
        RaycastHit hit = hitOn(*inside.front());
        hit.point = origin;
        hit.normal = -dir;
        hit.distance = 0.0f;
        return hit;
    }
    float length = std::min(maxDistance, kMaxRayLength);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCollector cb(static_cast<std::uint32_t>(layerMask), hitTriggers);
    bt_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit = hitOn(*cb.collider);
    hit.point = ToGlm(cb.point);
    float n = static_cast<float>(cb.normal.length());
    hit.normal = n > 0.0f ? ToGlm(cb.normal) / n : -dir;
    hit.distance = length * static_cast<float>(cb.m_closestHitFraction);
    return hit;
}

}  // namespace engine
