// The physics system's contacts: which objects may meet, who touches whom
// after a step, and telling the components, outside Bullet.
#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/guarded.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/contact_exit_handler.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

using detail::BodyState;
using detail::ColliderAt;
using detail::ColliderState;
using detail::ObjectOwner;
using detail::OwnerOf;
using detail::ToGlm;

namespace {

// A new solid contact counts once the shapes are this close; it lasts while
// Bullet keeps any point for the pair. The gap keeps resting contacts from
// flickering between enter and exit.
constexpr float kEnterSlop = 0.01f;

// Null counts as not live, so the result of an event handle's get() can be passed straight in.
bool Live(const Collider* c) { return c && c->isActiveAndEnabled(); }

// Pairs in registration order of their colliders.
template <class Key>
bool EarlierPair(const Key& x, const Key& y) {
    if (x.a->serial != y.a->serial) return x.a->serial < y.a->serial;
    return x.b->serial < y.b->serial;
}

}  // namespace

// Gathers everything one pair of colliders did in a single step, across all manifolds and points.
// The side with the lower serial is a, and minDistance starts at the float maximum so the first
// point always replaces it.
struct PhysicsSystem::Touch {
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
    float minDistance = std::numeric_limits<float>::max();
    std::vector<ContactPoint> points;  // normals towards a
    glm::vec3 impulseOnA{0.0f};
};

// The hash depends on order: (a, b) and (b, a) are different keys. Pairs must therefore be keyed
// with the lower serial first, as CollectContacts does.
std::size_t PhysicsSystem::PairHash::operator()(const PairKey& k) const {
    auto h = std::hash<const void*>{};
    return h(k.a) * 31u ^ h(k.b);
}

// ---------------------------------------------------------------- pairs

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // An object without an owner gets no pair at all.
    auto* a = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    auto* b = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && system->ShouldPair(*a, *b);
}

// Reduces each side to its rigidbody, whether it is dynamic, whether it is a trigger, and a layer
// mask. An object owned by a body never counts as a trigger here, and one owned by a lone collider
// never counts as dynamic, even with a rigidbody attached.
bool PhysicsSystem::ShouldPair(const ObjectOwner& a, const ObjectOwner& b) const {
    struct Side {
        const Rigidbody* rb;
        bool dynamic;
        bool trigger;
        std::uint32_t layers;
    };
    auto describe = [](const ObjectOwner& o) -> Side {
        if (o.body) return {o.body->rb, !o.body->kinematic, false, o.body->layerBits};
        // A lone collider contributes a single bit, so layer 3 gives mask 8, while a body brings
        // the mask kept in its layerBits.
        return {o.collider->attached, false, o.collider->trigger, 1u << o.collider->layer};
    };
    Side x = describe(a), y = describe(b);
    // Keeps a body from meeting a separate collider object attached to that same body.
    if (x.rb && x.rb == y.rb) return false;
    // Triggers need only a rigidbody on either side, so a kinematic body can set one off. Solid
    // pairs need a dynamic side, so two kinematic bodies are refused.
    if (x.trigger || y.trigger) {
        if (!x.rb && !y.rb) return false;  // two static things never meet
    } else if (!x.dynamic && !y.dynamic) {
        return false;
    }
    return settings().AnyLayersCollide(x.layers, y.layers);
}

// Drops the pairs without an exit event. If the colliders still meet at the next collection, they
// enter again. The keys are raw pointers that CollectContacts dereferences for exits, so entries
// must not outlive their collider state.
void PhysicsSystem::ForgetPairs(const ColliderState* c) {
    std::erase_if(touching_, [c](const auto& kv) { return kv.first.a == c || kv.first.b == c; });
}

void PhysicsSystem::ForgetPairsOfBody(const BodyState& b) {
    for (const ColliderState* c : b.children) ForgetPairs(c);
}

// ---------------------------------------------------------------- after a step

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
            // The point's index picks the collider within a body, so one manifold between two
            // bodies can feed several pairs.
            ColliderState* c0 = ColliderAt(*o0, pt.m_index0);
            ColliderState* c1 = ColliderAt(*o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Bullet may list the two objects either way round. With serials 7 and 3, swap is true
            // and the collider with serial 3 becomes a, giving the same key every step.
            bool swap = c1->serial < c0->serial;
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
            // Only impulses along the normal are summed; friction is not included.
            t.impulseOnA += towardsA * static_cast<float>(pt.getAppliedImpulse());
        }
    }

    // Velocity of a point on a moving body: linear plus angular cross offset. It reads the stored
    // pre values because after the step Bullet's own velocities already contain the response to
    // the contact. With no linear velocity, angular (0,0,2) and offset (1,0,0) give (0,2,0).
    auto velocityAt = [this](const ColliderState* c, glm::vec3 p) {
        const BodyState* b = c->body ? c->body : StateOf(c->attached);
        if (!b || !b->inWorld) return glm::vec3(0.0f);
        return b->preVelocity + glm::cross(b->preAngular, p - b->preCom);
    };

    // Holds every pair that has points, old and new. The map's iteration order is unspecified, so
    // sorting by serial makes the event order repeatable. The pointers stay valid because now is
    // not changed afterwards.
    std::vector<std::pair<PairKey, Touch*>> began;
    began.reserve(now.size());
    for (auto& [key, t] : now) began.emplace_back(key, &t);
    std::sort(began.begin(), began.end(), [](const auto& x, const auto& y) { return EarlierPair(x.first, y.first); });

    std::unordered_map<PairKey, bool, PairHash> next;
    for (auto& [key, touching] : began) {
        Touch& t = *touching;
        bool was = touching_.count(key) > 0;
        // A new solid pair 0.02 apart is ignored, and one at 0.005 enters. Once entered, it
        // survives drifting back to 0.02. A new trigger pair must reach distance 0 or less.
        bool touch = was || t.minDistance <= (t.trigger ? 0.0f : kEnterSlop);
        if (!touch) continue;
        // Recorded before the skip below, so a continuing pair stays known without entering twice.
        next[key] = t.trigger;
        if (was) continue;
        Event e;
        e.a = t.a->collider;
        e.b = t.b->collider;
        e.trigger = t.trigger;
        e.enter = true;
        if (!t.trigger) {
            // Every Touch is created together with its first point, so front() exists. It must be
            // read before the points are moved into the event.
            glm::vec3 p = t.points.front().point;
            e.relativeVelocityOnA = velocityAt(t.b, p) - velocityAt(t.a, p);
            e.impulseOnA = t.impulseOnA;
            e.points = std::move(t.points);
        }
        events.push_back(std::move(e));
    }
    std::vector<std::pair<PairKey, bool>> ended;
    // A known pair with any point left is always in next, so the ones ending are those with no
    // point this step.
    for (auto& [key, trigger] : touching_)
        if (!next.count(key)) ended.emplace_back(key, trigger);
    std::sort(ended.begin(), ended.end(), [](const auto& x, const auto& y) { return EarlierPair(x.first, y.first); });
    for (auto& [key, trigger] : ended) {
        Event e;
        e.a = key.a->collider;
        e.b = key.b->collider;
        e.trigger = trigger;
        e.enter = false;
        events.push_back(std::move(e));
    }
    touching_ = std::move(next);
}

// Tells side a first, then side b, with the vectors negated for b.
void PhysicsSystem::Deliver(const std::vector<Event>& events) {
    auto deliverSide = [this](const Event& e, Collider& self, Collider& other, bool flip) {
        Rigidbody* selfBody = AttachedBody(self);
        GameObject* receivers[2] = {nullptr, nullptr};
        if (e.trigger) {
            // Both the trigger's object and the body that carries it hear of it.
            receivers[0] = &self.gameObject();
            if (selfBody && &selfBody->gameObject() != receivers[0]) receivers[1] = &selfBody->gameObject();
        } else {
            // For solid contacts a collider on a child object is not told itself; the object
            // carying its body is.
            receivers[0] = selfBody ? &selfBody->gameObject() : &self.gameObject();
        }
        Collision collision;
        if (!e.trigger) {
            collision.collider = &other;
            collision.gameObject = &other.gameObject();
            collision.rigidbody = AttachedBody(other);
            collision.transform =
                collision.rigidbody ? &collision.rigidbody->transform() : &other.transform();
            // Event vectors are stored from a's view: a relative velocity of (0,5,0) reaches b as
            // (0,-5,0).
            float s = flip ? -1.0f : 1.0f;
            collision.relativeVelocity = e.relativeVelocityOnA * s;
            collision.impulse = e.impulseOnA * s;
            for (const ContactPoint& p : e.points)
                collision.contacts.push_back({p.point, p.normal * s, p.separation, &self, &other});
        }
        for (GameObject* go : receivers) {
            // Tested per receiver, since handlers on the first may have deactivated the second.
            if (!go || go->destroying() || !go->activeInHierarchy()) continue;
            // Handlers may add components: walk what is there now.
            std::vector<Component*> comps;
            for (const auto& c : go->components()) comps.push_back(c.get());
            for (Component* c : comps) {
                // Tested just before each call, so a component disabled by an earlier handler is
                // skipped.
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
        // Side a's handlers have just run and may have disabled either collider, in which case b
        // hears nothing.
        if (!Live(a) || !Live(b)) continue;
        deliverSide(e, *b, *a, true);
    }
}

}  // namespace engine
