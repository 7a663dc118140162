/*
 * Forwards scene queries to the current world's PhysicsSystem and reads or edits that world's
 * settings. Queries first reduce the trigger choice to a plain bool. The setters here only store
 * values: gravity and matrix changes reach Bullet when the system next runs Sync.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <array>

#include "engine/core/world.hpp"
#include "engine/physics/detail.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {
namespace {

detail::PhysicsSettings& S() { return CurrentState<detail::PhysicsSettings>(); }

bool ValidLayer(int l) { return l >= 0 && l < LayerMask::kCount; }

// Ignore matches neither test, so it overrides the world's setting just as Collide does.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && S().hitTriggers);
}

}  // namespace

namespace detail {

bool PhysicsSettings::LayersCollide(int a, int b) const {
    // An out-of-range layer collides with everything, in line with the all-ones mask
    // LayerCollisionMask returns for it.
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (collides[a] >> b) & 1u;
}

// Shifts a down so that bit 0 stands for layer l, and stops once no bits are left. With a = 5 it
// tests rows 0 and 2 against b; an empty mask on either side gives false.
bool PhysicsSettings::AnyLayersCollide(std::uint32_t a, std::uint32_t b) const {
    for (int l = 0; a && l < LayerMask::kCount; ++l, a >>= 1)
        if ((a & 1u) && (collides[l] & b)) return true;
    return false;
}

std::uint32_t PhysicsSettings::LayerCollisionMask(int layer) const { return ValidLayer(layer) ? collides[layer] : ~0u; }

PhysicsSettings& SettingsOf(World& world) { return world.State<PhysicsSettings>(); }

}  // namespace detail

namespace Physics {

std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                  QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System<PhysicsSystem>();
    if (!s) return std::nullopt;
    return s->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers));
}

bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    auto h = Raycast(origin, direction, maxDistance, layerMask, triggers);
    // Written only on a hit, so a miss leaves the caller's value as it was.
    if (h) hit = *h;
    return h.has_value();
}

std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System<PhysicsSystem>();
    if (!s) return {};
    return s->RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers));
}

std::optional<RaycastHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                     int layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System<PhysicsSystem>();
    if (!s) return std::nullopt;
    return s->SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(triggers));
}

std::vector<Collider*> OverlapSphere(glm::vec3 position, float radius, int layerMask,
                                     QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System<PhysicsSystem>();
    if (!s) return {};
    return s->OverlapSphere(position, radius, layerMask, HitTriggers(triggers));
}

bool queriesHitTriggers() { return S().hitTriggers; }
void set_queriesHitTriggers(bool on) { S().hitTriggers = on; }

bool autoSyncTransforms() { return S().autoSync; }
void set_autoSyncTransforms(bool on) { S().autoSync = on; }

void SyncTransforms() {
    if (PhysicsSystem* s = System<PhysicsSystem>()) s->SyncTransforms();
}

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    auto& c = S().collides;
    bool collides = !ignore;
    // Both rows are written together below, so one bit speaks for the pair. Returning here keeps
    // the revision unchanged, which spares the next sync from removing and re-adding every object
    // in the world.
    if (((c[layer1] >> layer2) & 1u) == static_cast<std::uint32_t>(collides)) return;
    // Ignoring layers 3 and 6 clears bit 6 of row 3 and bit 3 of row 6; equal layers just write
    // the same bit twice.
    auto set = [&](int a, int b) {
        if (collides)
            c[a] |= 1u << b;
        else
            c[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // Sync compares this with the revision it last saw; without the bump, existing broadphase
    // pairs would keep the old answer.
    ++S().revision;
}

// False for an out-of-range layer, since LayersCollide answers true there.
bool GetIgnoreLayerCollision(int layer1, int layer2) { return !S().LayersCollide(layer1, layer2); }

int GetLayerCollisionMask(int layer) { return static_cast<int>(S().LayerCollisionMask(layer)); }

glm::vec3 gravity() { return S().gravity; }
void set_gravity(glm::vec3 g) { S().gravity = g; }

}  // namespace Physics

}  // namespace engine
