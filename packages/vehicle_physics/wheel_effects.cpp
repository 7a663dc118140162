/*
 * Turns tyre slip into skid marks and dust. Each frame WheelEffects reads the ground hit of each
 * wheel, grades it with SlipIntensity, and passes sliding contacts to the scene's shared SkidMarks
 * and to a dust system per wheel. SkidMarks keeps its points in a ring cut into chunks with one
 * mesh apiece, and a point names the one before it by id, which is how a trail holds together.
 * Adding a point only flags chunks; the meshes are rebuilt later, in SkidMarks::LateUpdate.
 */
#include "packages/vehicle_physics/wheel_effects.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/core/time.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace vehicle_physics {

namespace {

// Slip where a tyre starts to slide (past the peak of its grip) and how much
// more makes it a full slide.
constexpr float kSlideStart = 0.3f;
constexpr float kSlideRange = 0.5f;
// Marks sit a little above the ground so they never flicker into it.
constexpr float kMarkLift = 0.02f;
constexpr glm::vec3 kMarkColour{0.07f, 0.06f, 0.05f};
// Scaled by each point's intensity: a slide of 0.5 gives a vertex alpha of 0.375.
constexpr float kMarkOpacity = 0.75f;

}  // namespace

// The worse of the two slips decides, on a scale from 0 at 0.3 to 1 at 0.8 and beyond: a sideways
// slip of 0.55 with no forward slip gives (0.55 - 0.3) / 0.5 = 0.5.
float SlipIntensity(const engine::WheelHit& hit) {
    float side = (std::abs(hit.sidewaysSlip) - kSlideStart) / kSlideRange;
    float roll = (std::abs(hit.forwardSlip) - kSlideStart) / kSlideRange;
    float s = std::max(side, roll);
    // A NaN or infinite result counts as no slide, so it never reaches mark colours or the dust
    // count.
    return std::isfinite(s) ? engine::Mathf::Clamp01(s) : 0.0f;
}

// ---------------------------------------------------------------- skid marks

namespace {

// A world's marks, while its scene keeps them.
struct SkidMarksSlot {
    engine::Ref<SkidMarks> marks;
};

}  // namespace

SkidMarks* SkidMarks::ForScene(engine::World& world) {
    engine::Ref<SkidMarks>& slot = world.State<SkidMarksSlot>().marks;
    // An object already on its way out is treated as gone, so new marks don't vanish with it.
    if (SkidMarks* s = slot.get(); s && !s->gameObject().destroying()) return s;
    engine::GameObject* go = world.CreateObject("SkidMarks");
    if (!go) return nullptr;
    SkidMarks* s = go->AddComponent<SkidMarks>();
    // Woken here so that the buffers and chunk meshes exist before the caller's first Add.
    world.AwakeNow(s);
    slot = s;
    return s;
}

void SkidMarks::Awake() {
    // Add may also call this, so a second run must not create the chunk objects again.
    if (!meshes_.empty()) return;
    points_.assign(kCapacity, Point{});
    dirty_.assign(kCapacity / kChunk, false);
    // Stays process-wide: one material, never changed, for the marks of every world.
    static std::shared_ptr<engine::Material> material = [] {
        auto m = engine::Material::Create("unlit");
        m->name = "SkidMarks";
        m->blend = engine::BlendMode::AlphaBlend;
        m->zWrite = false;
        return m;
    }();
    for (int c = 0; c < kCapacity / kChunk; ++c) {
        engine::GameObject* go = gameObject().world().CreateObject("Marks" + std::to_string(c), &gameObject());
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = "SkidMarks";
        mesh->MarkDynamic();
        // The raw pointer is taken before the move below empties `mesh`; it relies on the chunk's
        // MeshFilter keeping the mesh alive.
        meshes_.push_back(mesh.get());
        go->AddComponent<engine::MeshFilter>(std::move(mesh));
        go->AddComponent<engine::MeshRenderer>(material);
    }
}

int SkidMarks::Add(glm::vec3 point, glm::vec3 normal, glm::vec3 sideways, float width, float intensity,
                   int previous) {
    if (points_.empty()) Awake();
    // Ids keep rising while slots wrap, so comparing ids tells whether a slot still holds the
    // point a trail means.
    int id = next_++;
    int slot = id % kCapacity;
    Point& p = points_[static_cast<std::size_t>(slot)];
    glm::vec3 n = glm::length(normal) > 1e-4f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    // Flattens the sideways direction into the ground plane, then scales it to half the width: a
    // 0.3 wide tyre puts its edges 0.15 either side of the centre. A direction along the normal
    // leaves nothing to scale, so world x stands in.
    glm::vec3 across = sideways - n * glm::dot(sideways, n);
    across = glm::length(across) > 1e-4f ? glm::normalize(across) * (0.5f * width) : glm::vec3(0.5f * width, 0, 0);
    glm::vec3 c = point + n * kMarkLift;
    p.id = id;
    // A trail whose last point has been overwritten starts afresh.
    p.previous = previous >= 0 && previous < id && id - previous < kCapacity ? previous : -1;
    p.left = c - across;
    p.right = c + across;
    p.normal = n;
    p.intensity = engine::Mathf::Clamp01(intensity);
    // This piece, and the one that ran on from the point it replaced.
    dirty_[static_cast<std::size_t>(slot / kChunk)] = true;
    // The modulo takes the last slot's neighbour round to slot 0, in the first chunk.
    dirty_[static_cast<std::size_t>(((slot + 1) % kCapacity) / kChunk)] = true;
    return id;
}

// Counts the pieces that Upload would draw, by the same test: an unbroken trail of four points
// makes three.
int SkidMarks::segmentCount() const {
    int n = 0;
    for (const Point& p : points_)
        if (p.id >= 0 && p.previous >= 0 && points_[static_cast<std::size_t>(p.previous % kCapacity)].id == p.previous)
            ++n;
    return n;
}

void SkidMarks::Clear() {
    points_.assign(kCapacity, Point{});
    // Every chunk is flagged so the old geometry goes at the next LateUpdate. next_ is left alone,
    // so a trail still holding an earlier id can't join up with a new point.
    dirty_.assign(kCapacity / kChunk, true);
}

// However many points landed in a chunk since the last pass, its mesh is rebuilt once.
void SkidMarks::LateUpdate() {
    for (int c = 0; c < static_cast<int>(dirty_.size()); ++c)
        if (dirty_[static_cast<std::size_t>(c)]) Upload(c);
}

void SkidMarks::Upload(int chunk) {
    dirty_[static_cast<std::size_t>(chunk)] = false;
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> c;
    std::vector<std::uint32_t> tris;
    v.reserve(kChunk * 4);
    for (int slot = chunk * kChunk; slot < (chunk + 1) * kChunk; ++slot) {
        const Point& p = points_[static_cast<std::size_t>(slot)];
        if (p.id < 0 || p.previous < 0) continue;
        // A piece belongs to the chunk of its newer point; the older one may lie in the chunk
        // before, so the lookup goes through the whole ring.
        const Point& q = points_[static_cast<std::size_t>(p.previous % kCapacity)];
        // The older slot has been reused or cleared; drawing on would stretch a piece to an
        // unrelated mark.
        if (q.id != p.previous) continue;
        auto base = static_cast<std::uint32_t>(v.size());
        // Four vertices per piece, older edge first; the triangle indices below depend on this
        // order.
        v.insert(v.end(), {q.left, q.right, p.left, p.right});
        n.insert(n.end(), {q.normal, q.normal, p.normal, p.normal});
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        glm::vec4 from(kMarkColour, q.intensity * kMarkOpacity), to(kMarkColour, p.intensity * kMarkOpacity);
        c.insert(c.end(), {from, from, to, to});
        // Both windings: a mark is seen from above whichever way the trail ran.
        tris.insert(tris.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3,
                                 base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
    engine::Mesh* mesh = meshes_[static_cast<std::size_t>(chunk)];
    mesh->Clear();
    mesh->set_vertices(std::move(v));
    mesh->set_normals(std::move(n));
    mesh->set_uv(std::move(uv));
    mesh->set_colors(std::move(c));
    mesh->set_triangles(std::move(tris));
}

// ---------------------------------------------------------------- wheel effects

void WheelEffects::Start() {
    // Without a controller the reference stays empty and LateUpdate does nothing.
    controller_ = gameObject().GetComponent<VehicleController>();
    if (VehicleController* c = controller_.get()) wheels_.resize(c->wheels().size());
}

// Null for an index out of range, and for a wheel that has not yet raised dust.
engine::ParticleSystem* WheelEffects::dust(int wheel) const {
    if (wheel < 0 || wheel >= static_cast<int>(wheels_.size())) return nullptr;
    return wheels_[static_cast<std::size_t>(wheel)].dust.get();
}

engine::ParticleSystem* WheelEffects::MakeDust() {
    engine::GameObject* go = engine::GameObject::Create("Dust", &gameObject());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // The preset goes on first, so the settings below override it.
    engine::ApplyParticlePreset(*ps, "dust");
    // Emitted from here, as much as each wheel slides; the system only moves
    // and fades what it has been given.
    ps->main.playOnAwake = false;
    ps->emission.enabled = false;
    ps->emission.rateOverTime = 0.0f;
    // Thrown up and back off the tyre rather than straight up.
    ps->shape.angle = 55.0f;
    ps->main.maxParticles = 200;
    return ps;
}

void WheelEffects::LateUpdate() {
    VehicleController* c = controller_.get();
    // Marks and dust are only ever seen.
    if (!c || !gameObject().world().drawn()) return;
    const auto& wheels = c->wheels();
    // Follows a wheel count that differs from the one Start saw, keeping the indices of both lists
    // in step.
    if (wheels_.size() != wheels.size()) wheels_.resize(wheels.size());
    engine::World& world = gameObject().world();
    const VehicleSettings& settings = VehicleSettings::Of(world);
    const int water = engine::LayerMask::NameToLayer("Water");
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        PerWheel& pw = wheels_[i];
        engine::WheelCollider* w = wheels[i].collider.get();
        engine::WheelHit hit;
        bool onGround = w && w->GetGroundHit(hit);
        float slide = onGround ? SlipIntensity(hit) : 0.0f;
        bool dusty = onGround && hit.collider && hit.collider->layer() != water;

        if (!settings.useNoSkidMarks && slide > 0.0f) {
            // The first contact of a slide is marked at once, later ones only after markSpacing of
            // travel, so a wheel spinning on the spot doesn't use up the ring.
            if (pw.lastMark < 0 || glm::distance(pw.lastPoint, hit.point) >= markSpacing) {
                if (SkidMarks* marks = SkidMarks::ForScene(world))
                    pw.lastMark = marks->Add(hit.point, hit.normal, hit.sidewaysDir, c->config().wheelWidth, slide,
                                             pw.lastMark);
                pw.lastPoint = hit.point;
            }
        } else {
            // Ends the trail when the slide stops, the wheel lifts or marks are switched off;
            // otherwise the next slide would be joined to this one across the gap.
            pw.lastMark = -1;
        }

        if (settings.useNoParticleEffects) {
            // Dust already in the air goes too, not just new puffs. The `continue` skips only
            // dust, as marks are handled above.
            if (engine::ParticleSystem* ps = pw.dust.get()) ps->Clear();
            pw.dustDebt = 0.0f;
            continue;
        }
        // Created at the first slide on dusty ground, so a wheel that never slides there costs no
        // particle system.
        if (!pw.dust && dusty && slide > 0.0f) pw.dust = MakeDust();
        engine::ParticleSystem* ps = pw.dust.get();
        if (!ps || !dusty) {
            pw.dustDebt = 0.0f;
            continue;
        }
        ps->transform().set_position(hit.point);
        // Fractions of a particle carry over between frames, or a low rate would round down to
        // nothing: a debt of 0.4 plus 0.8 emits one and keeps 0.2.
        pw.dustDebt += dustRate * slide * engine::QualitySettings::particleMultiplier() * engine::Time::deltaTime();
        int n = static_cast<int>(pw.dustDebt);
        pw.dustDebt -= static_cast<float>(n);
        ps->Emit(n);
    }
}

}  // namespace vehicle_physics
