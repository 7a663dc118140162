#pragma once
// What sliding tyres leave behind: dark marks on the ground and dust in the air.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Mesh;
class World;
class ParticleSystem;
struct WheelHit;
}  // namespace engine

namespace vehicle_physics {

class VehicleController;

// 0 while a tyre grips, rising to 1 as it slides sideways or spins or locks.
float SlipIntensity(const engine::WheelHit& hit);

// Every skid mark of the scene, in a ring of meshes of kChunk pieces each, so
// a new piece rewrites one small mesh. The oldest marks make way for new ones
// once it is full.
class SkidMarks final : public engine::Component {
public:
    static constexpr int kCapacity = 2048;  // mark pieces kept
    static constexpr int kChunk = 128;      // pieces per mesh

    // The marks of the world's scene, made on first use.
    static SkidMarks* ForScene(engine::World& world);

    // A piece of mark from `previous` (what an earlier call returned; -1
    // starts a new trail) to `point`, `width` wide across `sideways`, lying on
    // the surface with `normal`. Returns the id to continue the trail from.
    int Add(glm::vec3 point, glm::vec3 normal, glm::vec3 sideways, float width, float intensity, int previous);
    // Pieces drawn now (a trail's first point draws nothing).
    int segmentCount() const;
    void Clear();

    void Awake() override;
    void LateUpdate() override;

private:
    struct Point {
        int id = -1;
        int previous = -1;
        glm::vec3 left{0.0f}, right{0.0f}, normal{0.0f, 1.0f, 0.0f};
        float intensity = 0.0f;
    };
    void Upload(int chunk);

    std::vector<Point> points_;
    int next_ = 0;
    std::vector<bool> dirty_;
    std::vector<engine::Mesh*> meshes_;
};

// Puts marks and dust under every wheel of its vehicle that slides. Obeys
// the package's switches for no skid marks and no particle effects.
class WheelEffects final : public engine::Component {
public:
    float dustRate = 70.0f;        // particles per second from a wheel sliding flat out
    float markSpacing = 0.15f;     // metres between the points of a trail

    // The dust emitter of a wheel, or null (none made, or effects are off).
    engine::ParticleSystem* dust(int wheel) const;

    void Start() override;
    void LateUpdate() override;

private:
    struct PerWheel {
        int lastMark = -1;
        glm::vec3 lastPoint{0.0f};
        float dustDebt = 0.0f;  // particles owed, carried over between frames
        engine::Ref<engine::ParticleSystem> dust;
    };
    engine::ParticleSystem* MakeDust();

    engine::Ref<VehicleController> controller_;
    std::vector<PerWheel> wheels_;
};

}  // namespace vehicle_physics
