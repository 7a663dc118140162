/*
 * Shapes, paints and places the pieces a drawn vehicle is made of. The bar, box, disc and tube
 * helpers take a stock mesh and pass it with a matrix to Moved, while Lathe makes its own
 * vertices; Merge and Add then join results into one mesh so that a single renderer can draw them.
 * Paint supplies the material, and Part, Solid and Piece hang mesh and material on a new object
 * under a parent. RestHubY and Lamps work out positions from the config alone. The material cache
 * in Paint is the only state kept between calls.
 */
#include "packages/vehicle_physics/vehicle_model_kit.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace vehicle_physics::model {

using engine::GameObject;
using engine::Mesh;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

// Works on a copy, so the mesh passed in keeps its shape and may be shared; uv and triangles carry
// over as they are. Since the triangle order is not changed, xf should not mirror, or the faces
// would wind the wrong way round.
MeshPtr Moved(const MeshPtr& m, const glm::mat4& xf) {
    auto out = std::make_shared<Mesh>(*m);
    std::vector<glm::vec3> v = m->vertices(), n = m->normals();
    // Normals need the inverse transpose: under an uneven scale the plain matrix would tilt them
    // off their surfaces. The matrix must be invertible, so no axis may be scaled to zero.
    glm::mat3 nx = glm::transpose(glm::inverse(glm::mat3(xf)));
    for (auto& p : v) p = glm::vec3(xf * glm::vec4(p, 1.0f));
    for (auto& d : n) d = glm::normalize(nx * d);
    out->set_vertices(std::move(v));
    out->set_normals(std::move(n));
    return out;
}

// The explicit vector picks the other overload; handing on the list itself would call this one
// again.
MeshPtr Merge(std::initializer_list<MeshPtr> parts) { return Merge(std::vector<MeshPtr>(parts)); }

// Null entries are skipped, and a list with nothing in it gives an empty mesh. Each part needs as
// many normals and uvs as vertices, because the arrays are joined end to end and one short array
// would shift those of the parts after it.
MeshPtr Merge(const std::vector<MeshPtr>& parts) {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> t;
    for (const MeshPtr& m : parts) {
        if (!m) continue;
        // Indices count from the start of their own part, so they move up by the vertices already
        // there: after a part of 24 vertices, the next part's index 0 becomes 24.
        auto base = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), m->vertices().begin(), m->vertices().end());
        n.insert(n.end(), m->normals().begin(), m->normals().end());
        uv.insert(uv.end(), m->uv().begin(), m->uv().end());
        for (std::uint32_t i : m->triangles()) t.push_back(base + i);
    }
    auto out = std::make_shared<Mesh>();
    out->set_vertices(std::move(v));
    out->set_normals(std::move(n));
    out->set_uv(std::move(uv));
    out->set_triangles(std::move(t));
    return out;
}

// The first part is taken over by pointer, not copied. That does not alter the caller's mesh
// later, as the next Add puts a newly merged mesh in `into`.
void Add(MeshPtr& into, const MeshPtr& part) { into = into ? Merge({into, part}) : part; }

MeshPtr BoxAt(glm::vec3 size, glm::vec3 centre) {
    return Moved(Mesh::Box(size), glm::translate(glm::mat4(1.0f), centre));
}

MeshPtr PanelAt(glm::vec3 size, glm::vec3 centre, float bevel, glm::vec2 topScale, float topShift) {
    return Moved(Mesh::BevelBox(size, bevel, topScale, topShift), glm::translate(glm::mat4(1.0f), centre));
}

// The cylinder stands along y, and a quarter turn about x lays it along z. The ends may come in
// either order: -0.2 and 0.6 give a length of 0.8 centred at z = 0.2. The floor of 0.001 keeps
// equal ends from making a bar of no length.
MeshPtr BarZ(float radius, float z0, float z1, int segments) {
    float len = std::max(std::abs(z1 - z0), 1e-3f);
    glm::mat4 xf = glm::translate(glm::mat4(1.0f), {0, 0, 0.5f * (z0 + z1)}) *
                   glm::rotate(glm::mat4(1.0f), kPi * 0.5f, glm::vec3(1, 0, 0));
    return Moved(Mesh::Cylinder(radius, len, segments), xf);
}

MeshPtr BarX(float radius, float x0, float x1, int segments) {
    float len = std::max(std::abs(x1 - x0), 1e-3f);
    // Turning by minus 90 degrees about z takes +y to +x.
    glm::mat4 xf = glm::translate(glm::mat4(1.0f), {0.5f * (x0 + x1), 0, 0}) *
                   glm::rotate(glm::mat4(1.0f), -kPi * 0.5f, glm::vec3(0, 0, 1));
    return Moved(Mesh::Cylinder(radius, len, segments), xf);
}

// Builds a frame with its y axis from a to b and its origin midway between them. The two points
// must be distinct, since their difference gives the direction. The helper axis changes to x for a
// nearly upright tube, where a cross product with y would shrink towards zero.
MeshPtr Tube(glm::vec3 a, glm::vec3 b, float radius, int segments) {
    glm::vec3 d = b - a;
    float len = std::max(glm::length(d), 1e-3f);
    glm::vec3 y = d / len;
    // Any frame whose y runs along the tube.
    glm::vec3 x = glm::normalize(glm::cross(std::abs(y.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), y));
    // x cross y keeps the frame right-handed, so the matrix only turns and moves the cylinder and
    // does not mirror its faces.
    glm::vec3 z = glm::cross(x, y);
    glm::mat4 xf(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4(0.5f * (a + b), 1));
    return Moved(Mesh::Cylinder(radius, len, segments), xf);
}

// Each outline edge becomes a band of quads about z. The last point joins the first by itself, so
// the outline need not repeat its start.
MeshPtr Lathe(const std::vector<glm::vec2>& given, int segments) {
    // Faces point outwards when the outline runs clockwise in (radius, z).
    std::vector<glm::vec2> outline = given;
    // Twice the signed area, positive for an anticlockwise outline. The square (1,0), (2,0),
    // (2,1), (1,1) sums to 2 and is reversed, so callers may list points in either direction.
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area > 0.0f) std::reverse(outline.begin(), outline.end());
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> t;
    segments = std::max(segments, 3);
    const std::size_t count = outline.size();
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec2 p = outline[i], q = outline[(i + 1) % count];
        for (int j = 0; j < segments; ++j) {
            float a0 = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            float a1 = 2.0f * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
            glm::vec3 quad[4] = {{p.x * std::cos(a0), p.x * std::sin(a0), p.y},
                                 {q.x * std::cos(a0), q.x * std::sin(a0), q.y},
                                 {q.x * std::cos(a1), q.x * std::sin(a1), q.y},
                                 {p.x * std::cos(a1), p.x * std::sin(a1), p.y}};
            // The cross product of the diagonals still gives a normal when one edge point lies on
            // the axis and the quad narrows to a triangle.
            glm::vec3 face = glm::cross(quad[2] - quad[0], quad[3] - quad[1]);
            // Repeated points, or an edge lying on the axis, enclose no area; normalizing their
            // zero vector would give invalid normals.
            if (glm::length(face) < 1e-10f) continue;
            face = glm::normalize(face);
            auto base = static_cast<std::uint32_t>(v.size());
            // Four vertices of its own for each quad keep the shading flat; shared ones could hold
            // only one normal between neighbouring faces. All four also take the same uv.
            for (int k = 0; k < 4; ++k) {
                v.push_back(quad[k]);
                n.push_back(face);
                uv.push_back({static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(count)});
            }
            t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    auto out = std::make_shared<Mesh>();
    out->set_vertices(std::move(v));
    out->set_normals(std::move(n));
    out->set_uv(std::move(uv));
    out->set_triangles(std::move(t));
    return out;
}

MeshPtr DiscZ(float radius, float depth, glm::vec3 centre, int segments) {
    glm::mat4 xf = glm::translate(glm::mat4(1.0f), centre) * glm::rotate(glm::mat4(1.0f), kPi * 0.5f, glm::vec3(1, 0, 0));
    return Moved(Mesh::Cylinder(radius, depth, segments), xf);
}

MaterialPtr Paint(glm::vec4 colour, float gloss, glm::vec3 glow) {
    // Stays process-wide: a cache of materials made from the same paint, never changed after.
    static std::map<std::tuple<float, float, float, float, float, float, float, float>, MaterialPtr> cache;
    // Floats are compared exactly, so the slightest difference in colour, gloss or glow makes
    // another material.
    auto key = std::make_tuple(colour.x, colour.y, colour.z, colour.w, gloss, glow.x, glow.y, glow.z);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = engine::Material::Create("lit");
    m->name = "VehiclePaint";
    m->set_color(colour);
    m->SetFloat("_Glossiness", gloss);
    if (glow != glm::vec3(0.0f)) m->SetColor("_EmissionColor", glm::vec4(glow, 0.0f));
    cache[key] = m;
    return m;
}

// The values fill Palette by position, so this list and the struct's fields must keep the same
// order. Only the first two depend on the config; the rest come from the cache after the first
// vehicle.
Palette MakePalette(const VehicleConfig& config) {
    // Glass is near black with a sharp highlight, so it reads as glass by
    // the sky and the sun it catches; lamps glow a little even by day.
    return {Paint(config.paint, 0.6f),
            Paint(config.trim, 0.2f),
            Paint({0.05f, 0.08f, 0.11f, 1.0f}, 1.0f),
            Paint({0.06f, 0.06f, 0.06f, 1.0f}, 0.05f),
            Paint({0.70f, 0.70f, 0.68f, 1.0f}, 0.6f),
            Paint({0.22f, 0.22f, 0.22f, 1.0f}, 0.3f),
            Paint({0.85f, 0.85f, 0.82f, 1.0f}, 0.9f),
            Paint({1.0f, 0.97f, 0.88f, 1.0f}, 0.8f, {0.55f, 0.52f, 0.45f}),
            Paint({0.75f, 0.04f, 0.04f, 1.0f}, 0.7f, {0.35f, 0.01f, 0.01f}),
            Paint({1.0f, 0.55f, 0.05f, 1.0f}, 0.7f, {0.35f, 0.18f, 0.0f})};
}

GameObject* Part(GameObject* parent, const std::string& name, glm::vec3 localPos, glm::quat localRot) {
    GameObject* go = GameObject::Create(name, parent);
    // The layer is copied once, at creation, so the parent must have its own layer before parts
    // are added.
    go->set_layer(parent->layer());
    go->transform().set_localPosition(localPos);
    go->transform().set_localRotation(localRot);
    return go;
}

void Solid(GameObject* go, MeshPtr mesh, MaterialPtr material, bool blobShadow) {
    go->AddComponent<engine::MeshFilter>(std::move(mesh));
    auto* r = go->AddComponent<engine::MeshRenderer>(std::move(material));
    r->castsBlobShadow = blobShadow;
}

GameObject* Piece(GameObject* parent, const std::string& name, glm::vec3 pos, MeshPtr mesh, MaterialPtr material) {
    GameObject* go = Part(parent, name, pos);
    Solid(go, std::move(mesh), std::move(material));
    return go;
}

// A positive angle turns +z towards +x.
glm::quat Yaw(float degrees) { return glm::angleAxis(degrees * engine::Mathf::Deg2Rad, glm::vec3(0, 1, 0)); }

// Wheel centres at rest, below the mounts by the spring's sag under the corner's load.
float RestHubY(const VehicleConfig& s) {
    // At least one wheel is assumed, so a config without axles does not divide by zero.
    const float corner = s.mass / static_cast<float>(std::max(s.wheelCount(), 1));
    // With 300 kg on a corner, a spring rate of 30000, a travel of 0.3 and a target of 0.5, the
    // load takes 0.098 and the target 0.15, leaving the hub 0.052 below its mount. Zero means the
    // travel is used up and the hub is level with the mount.
    const float rest = std::max(
        s.suspensionDistance - (s.suspensionTarget * s.suspensionDistance + corner * 9.81f / s.SpringRate()), 0.0f);
    return s.mountY - rest;
}

// Lamps sit a fixed distance in from the side but at a share of the chassis height, so they follow
// the body's size. A hatchback chassis of 1.8 by 0.6 by 4 puts the left head lamp at (-0.62,
// 0.096, 2). A style without a case would keep LampLayout's defaults, at the body's origin.
LampLayout Lamps(const VehicleConfig& s) {
    const glm::vec3 c = s.chassisSize;
    const float front = 0.5f * c.z, back = -0.5f * c.z;
    LampLayout l;
    switch (s.style) {
        case BodyStyle::Hatchback:
            l.head = {-0.5f * c.x + 0.28f, 0.16f * c.y, front};
            l.headSize = {0.34f, 0.13f};
            break;
        case BodyStyle::MonsterTruck:
            l.head = {-0.5f * c.x + 0.3f, 0.12f * c.y, front};
            l.headSize = {0.3f, 0.17f};
            break;
        case BodyStyle::Jeep:
            l.head = {-0.5f * c.x + 0.27f, 0.2f * c.y, front};
            l.headSize = {0.2f, 0.2f};
            l.roundHead = true;
            break;
        case BodyStyle::Pickup:
            l.head = {-0.5f * c.x + 0.26f, 0.18f * c.y, front};
            l.headSize = {0.3f, 0.15f};
            break;
        case BodyStyle::LongJeep:
            l.head = {-0.5f * c.x + 0.28f, 0.18f * c.y, front};
            l.headSize = {0.21f, 0.21f};
            l.roundHead = true;
            break;
    }
    l.tail = {-0.5f * c.x + 0.16f, 0.18f * c.y, back};
    l.tailSize = s.style == BodyStyle::Hatchback ? glm::vec2(0.3f, 0.14f) : glm::vec2(0.14f, 0.26f);
    return l;
}

}  // namespace vehicle_physics::model
