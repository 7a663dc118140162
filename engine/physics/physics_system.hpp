#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;
struct Collision;

namespace detail {
struct BodyState;
struct ColliderState;
struct ObjectOwner;
struct BulletWorld;
struct BodyLookup;
struct PhysicsSettings;
}  // namespace detail

// The physics world: a Bullet discrete dynamics world stepped once per fixed
// step by exactly the step it is given. Add it to the World's systems (after
// input, before UI and rendering); the physics components of that world and
// the Physics:: queries reach it through World::System. Components that
// already exist in the world are picked up when it is added; it runs by
// that world's settings (gravity, the layer matrix).
//
// A step: transforms moved since the last step and kinematic bodies are
// pushed in, wheels cast their rays and apply their forces, Bullet steps,
// dynamic bodies write their poses back, then the contacts of the step are
// delivered (OnTriggerEnter, OnCollisionEnter, once per pair of colliders),
// outside Bullet, so handlers may destroy or deactivate anything.
class PhysicsSystem final : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void FixedStep(float dt) override;
    void Added() override;

    // Queries; Physics:: forwards here.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                      bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                       int layerMask, bool hitTriggers);
    std::optional<RaycastHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                         int layerMask, bool hitTriggers);
    std::vector<Collider*> OverlapSphere(glm::vec3 position, float radius, int layerMask, bool hitTriggers);
    // Pushes added, removed and moved colliders and bodies into Bullet now.
    void SyncTransforms();

    // What is in the Bullet world right now (tools and tests).
    std::size_t rigidBodyCount() const;
    std::size_t collisionObjectCount() const;
    std::size_t stepCount() const { return steps_; }

    // --- engine use: the components report here.
    void AddCollider(Collider* c);
    void ColliderDisabled(Collider* c);
    void ColliderChanged(Collider* c, bool shape);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void BodyDisabled(Rigidbody* rb);
    void BodyChanged(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddWheel(WheelCollider* w);
    void RemoveWheel(WheelCollider* w);
    Rigidbody* AttachedBody(const Collider& c) const;
    // The nearest active, enabled Rigidbody on the collider's object or above.
    static Rigidbody* FindBody(const Component& c);
    // The same, through a cache that `lookup` keeps for `c` between calls.
    static Rigidbody* FindBody(const Component& c, detail::BodyLookup& lookup);

private:
    struct PairKey {
        const detail::ColliderState* a;
        const detail::ColliderState* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const;
    };
    struct Touch;
    struct Event;
    struct RayHitRaw {
        const detail::ColliderState* collider = nullptr;
        float fraction = 1.0f;  // along the cast
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        int triangle = -1;
    };
    friend struct VehicleSolver;
    friend struct PairFilter;

    // Bringing Bullet up to date.
    void Sync();
    void SyncCollider(detail::ColliderState& c);
    void SyncBodyPoses();
    void SyncObjectPose(detail::ColliderState& c, bool force);
    void RebuildBody(detail::BodyState& b);
    void SpreadMass(detail::BodyState& b, glm::vec3& com, glm::vec3& inertia);
    void RebuildCompound(detail::BodyState& b, glm::vec3 com);
    void ConfigureBody(detail::BodyState& b, glm::vec3 inertia);
    void PlaceBody(detail::BodyState& b, glm::vec3 com, glm::vec3 inertia);
    bool BuildShapeFor(detail::ColliderState& c, glm::vec3 scale);
    void ConfigureObject(detail::ColliderState& c);
    void AddObject(detail::ColliderState& c);
    void RemoveObject(detail::ColliderState& c);
    void AddBodyToWorld(detail::BodyState& b);
    void RemoveBodyFromWorld(detail::BodyState& b);
    void AttachChild(detail::ColliderState& c, detail::BodyState& b);
    void DetachChild(detail::ColliderState& c, bool forgetPairs);
    void RefreshPairs();
    void ForgetPairs(const detail::ColliderState* c);
    void ForgetPairsOfBody(const detail::BodyState& b);
    detail::ColliderState* StateOf(const Collider* c) const;
    detail::BodyState* StateOf(const Rigidbody* rb) const;

    // The step.
    void ApplyPendingForces();
    void SaveVelocities();
    void StepWheels(float dt);
    void WriteBack();
    void CollectContacts(std::vector<Event>& events);
    void Deliver(const std::vector<Event>& events);

    // Queries.
    void PrepareQueries();
    void CastRay(glm::vec3 from, glm::vec3 to, std::uint32_t mask, bool hitTriggers, bool all,
                 const detail::BodyState* exclude, std::vector<RayHitRaw>& out);
    // Several short rays in one box share one walk of the broadphase: gather
    // what lies in the box, then cast each ray at those alone. The hits are
    // CastRay's, closest first, for any ray inside the box.
    void GatherRayCandidates(glm::vec3 lo, glm::vec3 hi);
    void CastRayAmongCandidates(glm::vec3 from, glm::vec3 to, std::uint32_t mask, const detail::BodyState* exclude,
                                std::vector<RayHitRaw>& out);
    RaycastHit MakeHit(const RayHitRaw& raw, glm::vec3 origin, glm::vec3 to) const;
    // The colliders reaching into a sphere, oldest first.
    std::vector<const detail::ColliderState*> Overlapping(glm::vec3 position, float radius, int layerMask,
                                                          bool hitTriggers);

    bool ShouldPair(const detail::ObjectOwner& a, const detail::ObjectOwner& b) const;
    // Its world's gravity and layer matrix (the current world's while it is in none).
    detail::PhysicsSettings& settings() const;

    std::unique_ptr<detail::BulletWorld> bt_;
    std::vector<std::unique_ptr<detail::ColliderState>> colliders_;
    std::vector<std::unique_ptr<detail::BodyState>> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<RayHitRaw> ray_hits_;  // kept from cast to cast: a ray allocates nothing
    std::vector<std::pair<detail::BodyState*, WheelCollider*>> driven_wheels_;  // the wheel step's lists
    std::vector<WheelCollider*> wheel_group_;
    std::unordered_map<PairKey, bool, PairHash> touching_;  // value: is a trigger pair
    std::uint64_t matrix_revision_ = 0;
    std::uint64_t next_collider_serial_ = 0;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool aabbs_stale_ = false;
    bool structure_dirty_ = true;
    bool InSync() const;
    std::uint64_t synced_revision_ = ~std::uint64_t{0};  // the world's sceneRevision() at the last Sync
    std::size_t steps_ = 0;
};

}  // namespace engine
