#pragma once
#include <concepts>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/mathf.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Anything with a world-space origin and direction: the camera's
// ScreenPointToRay result, say. Physics takes it as it is, without depending
// on the module that made it.
template <class R>
concept RayLike = requires(const R& r) {
    { r.origin } -> std::convertible_to<glm::vec3>;
    { r.direction } -> std::convertible_to<glm::vec3>;
};

// Scene queries, answered by the current world's PhysicsSystem (without one
// they hit nothing), and the settings of the current world's physics: each
// world has its own, from the defaults below.
namespace Physics {

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int AllLayers = ~0;
inline constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

// The nearest hit within maxDistance on the layers in layerMask, or nothing.
std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = Mathf::Infinity,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
template <RayLike R>
std::optional<RaycastHit> Raycast(const R& ray, float maxDistance = Mathf::Infinity,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(glm::vec3(ray.origin), glm::vec3(ray.direction), maxDistance, layerMask, triggers);
}
template <RayLike R>
bool Raycast(const R& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(glm::vec3(ray.origin), glm::vec3(ray.direction), hit, maxDistance, layerMask, triggers);
}
// Every collider the ray crosses (its nearest hit on each), nearest first.
std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = Mathf::Infinity,
                                   int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
template <RayLike R>
std::vector<RaycastHit> RaycastAll(const R& ray, float maxDistance = Mathf::Infinity,
                                   int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return RaycastAll(glm::vec3(ray.origin), glm::vec3(ray.direction), maxDistance, layerMask, triggers);
}

// The nearest collider a sphere of `radius` meets as it moves from origin
// along direction, within maxDistance: hit.distance is how far its centre
// went, hit.point where it touched. A collider the sphere overlaps where it
// starts is met at distance 0. No texture coordinate is filled in.
std::optional<RaycastHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                     float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider that reaches into the sphere, in the order they were made.
std::vector<Collider*> OverlapSphere(glm::vec3 position, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Whether queries see trigger colliders when they say UseGlobal. Off by default.
bool queriesHitTriggers();
void set_queriesHitTriggers(bool on);

// Queries first push moved transforms into the physics world, so they see
// what the scene shows. Turn off when casting many rays per frame and call
// SyncTransforms yourself.
bool autoSyncTransforms();
void set_autoSyncTransforms(bool on);
void SyncTransforms();

// The layer collision matrix: pairs of layers whose colliders pass through
// each other, contacts, triggers and wheels alike. Symmetric.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
// Layers that collide with `layer`, as a mask.
int GetLayerCollisionMask(int layer);

glm::vec3 gravity();
void set_gravity(glm::vec3 g);

}  // namespace Physics

}  // namespace engine
