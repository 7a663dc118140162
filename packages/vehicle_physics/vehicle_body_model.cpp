// The vehicle's body: what every style has (a bevelled tub, bumpers, lamps,
// wheel arches) and each style's own cabin and fittings, so the five read
// apart at a glance by their outline and their colour.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh.hpp"
#include "packages/vehicle_physics/vehicle_model_kit.hpp"

namespace vehicle_physics::model {

using engine::GameObject;
using engine::Mesh;

namespace {

// The body's measures every style builds from.
struct BodyFrame {
    const VehicleConfig& s;
    GameObject* body;
    const Palette& pal;
    glm::vec3 c = s.chassisSize, k = s.cabinSize;
    float top = 0.5f * c.y;
    float front = 0.5f * c.z, back = -0.5f * c.z;
    float cabinFront = s.cabinZ + 0.5f * k.z, cabinBack = s.cabinZ - 0.5f * k.z;
    float roofY = top + k.y;
};

MeshPtr Mirrored(const MeshPtr& m) {
    // Mirroring turns the winding inside out; the mesh is rebuilt the right way round.
    MeshPtr out = Moved(m, glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}));
    std::vector<std::uint32_t> t = out->triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    out->set_triangles(std::move(t));
    return out;
}

// The left piece and its mirror on the right.
MeshPtr BothSides(const MeshPtr& left) { return Merge({left, Mirrored(left)}); }

// ---------------------------------------------------------------- shell

void Lamps(const BodyFrame& f) {
    const LampLayout l = model::Lamps(f.s);
    MeshPtr bezel, lens;
    if (l.roundHead) {
        float r = 0.5f * l.headSize.x;
        bezel = DiscZ(r + 0.03f, 0.05f, l.head + glm::vec3(0, 0, 0.005f), 16);
        lens = DiscZ(r, 0.03f, l.head + glm::vec3(0, 0, 0.03f), 16);
    } else {
        bezel = PanelAt({l.headSize.x + 0.05f, l.headSize.y + 0.05f, 0.05f}, l.head + glm::vec3(0, 0, 0.005f), 0.015f);
        lens = PanelAt({l.headSize.x, l.headSize.y, 0.03f}, l.head + glm::vec3(0, 0, 0.03f), 0.01f);
    }
    Piece(f.body, "HeadlightBezels", {0, 0, 0}, BothSides(bezel), f.pal.chrome);
    Piece(f.body, "Headlights", {0, 0, 0}, BothSides(lens), f.pal.head);
    // Indicators beside the head lamps.
    glm::vec3 ind = l.head + glm::vec3(-0.5f * l.headSize.x - 0.07f, 0.0f, 0.01f);
    if (ind.x > -0.5f * f.c.x + 0.02f || l.roundHead) ind = l.head + glm::vec3(0.0f, -0.5f * l.headSize.y - 0.06f, 0.01f);
    Piece(f.body, "Indicators", {0, 0, 0}, BothSides(PanelAt({0.07f, 0.05f, 0.03f}, ind + glm::vec3(0, 0, 0.02f), 0.01f)),
          f.pal.amber);
    MeshPtr tail = PanelAt({l.tailSize.x, l.tailSize.y, 0.04f}, l.tail - glm::vec3(0, 0, 0.01f), 0.012f);
    Piece(f.body, "Taillights", {0, 0, 0}, BothSides(tail), f.pal.tail);
}

// The tub, cut round each wheel so the whole wheel shows: a slab along the
// top, the sides below it between the wheels, a dark well inside each cut and
// a flared arch round it.
void Tub(const BodyFrame& f) {
    const VehicleConfig& s = f.s;
    const glm::vec3 c = f.c;
    const float bottom = -0.5f * c.y, hubY = RestHubY(s);
    const float ra = s.wheelRadius * 1.12f;
    const float cutY = std::clamp(hubY + ra, bottom, f.top - 0.14f);
    Solid(Part(f.body, "Chassis", {0, 0, 0}), PanelAt({c.x, f.top - cutY, c.z}, {0, 0.5f * (f.top + cutY), 0}, 0.07f),
          f.pal.paint, true);
    if (cutY <= bottom + 0.02f) return;
    // Inside the wells, in from the wheels' inner faces.
    const float well = std::clamp(0.5f * s.track - 0.5f * s.wheelWidth - 0.22f, 0.15f, 0.5f * c.x - 0.05f);
    const float h = cutY - bottom, y = 0.5f * (cutY + bottom);
    Piece(f.body, "Floor", {0, 0, 0}, BoxAt({2.0f * well, h, c.z - 0.1f}, {0, y, 0}), f.pal.trim);
    // The sides between the cuts, front to back.
    std::vector<std::pair<float, float>> cuts;
    for (const AxleConfig& ax : s.axles) cuts.push_back({ax.z - ra, ax.z + ra});
    std::sort(cuts.begin(), cuts.end());
    MeshPtr sides;
    float from = f.back;
    const float sw = 0.5f * c.x - well;
    auto side = [&](float z0, float z1) {
        if (z1 - z0 < 0.05f) return;
        Add(sides, PanelAt({sw, h + 0.06f, z1 - z0}, {-well - 0.5f * sw, y + 0.03f, 0.5f * (z0 + z1)}, 0.05f));
    };
    for (auto [z0, z1] : cuts) side(from, z0), from = std::max(from, z1);
    side(from, f.front);
    if (sides) Piece(f.body, "Sides", {0, 0, 0}, BothSides(sides), f.pal.paint);
}

// Flared arches round each wheel: a half ring of bevelled pieces.
void Arches(const BodyFrame& f, float flare) {
    const VehicleConfig& s = f.s;
    const float hubY = RestHubY(s), ra = s.wheelRadius * 1.12f + 0.02f + flare;
    const float outer = std::max(0.5f * s.track + 0.5f * s.wheelWidth + 0.04f, 0.5f * f.c.x + 0.05f);
    const float w = outer - 0.5f * f.c.x + 0.05f, x = -0.5f * f.c.x - 0.5f * w + 0.05f;
    constexpr int kPieces = 9;
    for (std::size_t a = 0; a < s.axles.size(); ++a) {
        MeshPtr arch;
        const float seg = std::numbers::pi_v<float> * ra / static_cast<float>(kPieces) * 1.08f;
        for (int i = 0; i < kPieces; ++i) {
            float t = 3.14159265f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kPieces);
            glm::vec3 at{x, hubY + ra * std::sin(t), s.axles[a].z + ra * std::cos(t)};
            // Only what shows below the top of the body and above the sill.
            if (at.y < -0.5f * f.c.y - 0.1f) continue;
            glm::mat4 xf = glm::translate(glm::mat4(1.0f), at) *
                           glm::rotate(glm::mat4(1.0f), 0.5f * 3.14159265f - t, glm::vec3(1, 0, 0));
            Add(arch, Moved(Mesh::BevelBox({w, 0.07f, seg}, 0.02f, {0.8f, 1.0f}), xf));
        }
        if (arch) Piece(f.body, "Fenders" + std::to_string(a), {0, 0, 0}, BothSides(arch), f.pal.trim);
    }
}

// What every style has: the tub, sills, bumpers, lamps, plates and arches.
void BodyShell(const BodyFrame& f, float archFlare) {
    const glm::vec3 c = f.c;
    Tub(f);
    // A dark sill along the bottom of each side, between the arches.
    Piece(f.body, "Sills", {0, 0, 0},
          BothSides(PanelAt({0.06f, 0.14f, c.z * 0.6f}, {-0.5f * c.x + 0.01f, -0.5f * c.y + 0.1f, 0.0f}, 0.02f)),
          f.pal.trim);
    for (float end : {1.0f, -1.0f}) {
        float z = end > 0 ? f.front + 0.07f : f.back - 0.07f;
        MeshPtr bumper = PanelAt({c.x + 0.06f, 0.2f, 0.16f}, {0, -0.3f * c.y, z}, 0.05f);
        // The towing eyes.
        for (float x : {-0.32f * c.x, 0.32f * c.x}) Add(bumper, BoxAt({0.06f, 0.06f, 0.1f}, {x, -0.3f * c.y - 0.04f, z + end * 0.1f}));
        Piece(f.body, end > 0 ? "FrontBumper" : "RearBumper", {0, 0, 0}, bumper, f.pal.trim);
        Piece(f.body, end > 0 ? "FrontPlate" : "RearPlate", {0, 0, 0},
              BoxAt({0.42f, 0.1f, 0.02f}, {0, -0.3f * c.y + 0.01f, z + end * 0.085f}),
              Paint(end > 0 ? glm::vec4(0.92f, 0.92f, 0.9f, 1.0f) : glm::vec4(0.95f, 0.8f, 0.15f, 1.0f), 0.3f));
    }
    Lamps(f);
    Arches(f, archFlare);
}

// A closed cabin: the painted lower half, a glass house that leans in
// (topX across, topZ along, shifted by `lean`), its pillars and the roof.
void Cabin(const BodyFrame& f, float glassShare, float topX, float topZ, float lean) {
    const glm::vec3 k = f.k;
    const float waist = k.y * (1.0f - glassShare) - 0.04f;
    const float glassH = k.y * glassShare - 0.04f;
    GameObject* cabin = Piece(f.body, "Cabin", {0, f.top, f.s.cabinZ},
                              PanelAt({k.x, waist, k.z}, {0, 0.5f * waist, 0}, 0.05f), f.pal.paint);
    const float y0 = waist, y1 = waist + glassH;
    const glm::vec3 g{k.x - 0.04f, glassH, k.z - 0.04f};
    Solid(Part(cabin, "Windows", {0, 0, 0}), PanelAt(g, {0, 0.5f * (y0 + y1), 0}, 0.04f, {topX, topZ}, lean), f.pal.glass);
    // Pillars on the glass house's corners and one down each side's middle.
    MeshPtr pillars;
    for (float z : {-0.5f, 0.0f, 0.5f}) {
        glm::vec3 lo{-0.5f * g.x + 0.005f, y0, z * g.z};
        glm::vec3 hi{-0.5f * g.x * topX + 0.005f, y1, z * g.z * topZ + lean};
        if (z != 0.0f) lo.z -= z * 0.04f, hi.z -= z * 0.04f;
        Add(pillars, Tube(lo, hi, 0.04f, 6));
    }
    Solid(Part(cabin, "Pillars", {0, 0, 0}), BothSides(pillars), f.pal.paint);
    Solid(Part(cabin, "Roof", {0, 0, 0}),
          PanelAt({g.x * topX + 0.06f, 0.07f, g.z * topZ + 0.06f}, {0, y1 + 0.02f, lean}, 0.03f), f.pal.paint);
    // Door mirrors on stalks at the front of the glass.
    MeshPtr mirror = Merge({PanelAt({0.05f, 0.12f, 0.16f}, {-0.5f * k.x - 0.1f, y0 + 0.07f, 0.5f * k.z - 0.15f}, 0.015f),
                            BoxAt({0.1f, 0.03f, 0.03f}, {-0.5f * k.x - 0.04f, y0 + 0.03f, 0.5f * k.z - 0.15f})});
    Solid(Part(cabin, "Mirrors", {0, 0, 0}), BothSides(mirror), f.pal.trim);
}

// A sloping bonnet with a panel line round it, and the grille under its nose.
void Bonnet(const BodyFrame& f, float slope, float grilleH, const MaterialPtr& grille, int slats) {
    const glm::vec3 c = f.c;
    float len = f.front - f.cabinFront - 0.02f;
    if (len < 0.2f) return;
    Piece(f.body, "Bonnet", {0, 0, 0},
          PanelAt({c.x - 0.1f, 0.06f, len}, {0, f.top + 0.02f, f.cabinFront + 0.5f * len}, 0.025f, {0.97f, slope},
                  -0.5f * len * (1.0f - slope)),
          f.pal.paint);
    const LampLayout l = model::Lamps(f.s);
    float gw = 2.0f * std::abs(l.head.x) - l.headSize.x - 0.14f;
    MeshPtr g = PanelAt({gw, grilleH, 0.04f}, {0, l.head.y, f.front + 0.005f}, 0.015f);
    for (int i = 0; i < slats; ++i) {
        float x = -0.5f * gw + gw * (static_cast<float>(i) + 0.5f) / static_cast<float>(slats);
        Add(g, BoxAt({0.03f, grilleH * 0.8f, 0.02f}, {x, l.head.y, f.front + 0.03f}));
    }
    Piece(f.body, "Grille", {0, 0, 0}, g, grille);
}

void SpareWheel(const BodyFrame& f, glm::vec3 pos) {
    GameObject* spare = Part(f.body, "SpareWheel", pos);
    spare->transform().set_localScale(glm::vec3(f.s.wheelRadius / kModelWheelRadius));
    WheelModel(spare, f.s.wheelWidth, f.pal);
    Piece(f.body, "SpareWheelMount", {0, 0, 0}, BoxAt({0.16f, 0.16f, std::abs(pos.z - f.back) + 0.02f},
                                                      {pos.x, pos.y, 0.5f * (pos.z + f.back)}), f.pal.metal);
}

// ---------------------------------------------------------------- styles

// A small rally hatch: raked glass front and back, a roof spoiler and a pair
// of spot lamps on the bumper.
void HatchbackBody(const BodyFrame& f) {
    BodyShell(f, 0.0f);
    Cabin(f, 0.58f, 0.84f, 0.62f, -0.12f);
    Bonnet(f, 0.85f, 0.12f, f.pal.trim, 6);
    const glm::vec3 k = f.k;
    float rear = f.s.cabinZ - 0.5f * k.z * 0.62f - 0.12f;
    Piece(f.body, "Spoiler", {0, 0, 0},
          Merge({PanelAt({k.x * 0.86f, 0.04f, 0.26f}, {0, f.roofY + 0.02f, rear}, 0.015f, {1.0f, 0.8f}),
                 BoxAt({0.05f, 0.05f, 0.12f}, {-0.3f * k.x, f.roofY - 0.01f, rear + 0.05f}),
                 BoxAt({0.05f, 0.05f, 0.12f}, {0.3f * k.x, f.roofY - 0.01f, rear + 0.05f})}),
          f.pal.trim);
    MeshPtr spots = BothSides(DiscZ(0.08f, 0.06f, {-0.28f * f.c.x, -0.3f * f.c.y + 0.02f, f.front + 0.17f}, 12));
    Piece(f.body, "SpotLamps", {0, 0, 0}, spots, f.pal.amber);
    // Racing stripes over the bonnet and the roof.
    Piece(f.body, "Stripes", {0, 0, 0},
          BothSides(BoxAt({0.12f, 0.01f, f.front - f.cabinFront - 0.1f},
                          {-0.12f, f.top + 0.055f, 0.5f * (f.front + f.cabinFront) - 0.02f})),
          Paint({0.1f, 0.1f, 0.1f, 1.0f}, 0.5f));
}

// Tall and wide: an upright cab, an open bed with a roll bar, twin exhaust
// stacks and a light bar on the roof.
void MonsterTruckBody(const BodyFrame& f) {
    const VehicleConfig& s = f.s;
    const glm::vec3 c = f.c, k = f.k;
    const float top = f.top;
    BodyShell(f, 0.06f);
    Cabin(f, 0.55f, 0.92f, 0.82f, -0.06f);
    Bonnet(f, 0.9f, 0.2f, f.pal.chrome, 5);
    // The bed behind the cab, open, with a roll bar over it.
    float bedZ0 = f.cabinBack, bedZ1 = f.back;
    float bedMid = 0.5f * (bedZ0 + bedZ1), bedLen = bedZ0 - bedZ1;
    MeshPtr bed = Merge({PanelAt({0.07f, 0.35f, bedLen}, {-0.5f * c.x + 0.035f, top + 0.175f, bedMid}, 0.025f),
                         PanelAt({0.07f, 0.35f, bedLen}, {0.5f * c.x - 0.035f, top + 0.175f, bedMid}, 0.025f),
                         PanelAt({c.x, 0.35f, 0.07f}, {0, top + 0.175f, bedZ1 + 0.035f}, 0.025f)});
    Piece(f.body, "Bed", {0, 0, 0}, bed, f.pal.paint);
    const float barZ = bedZ0 - 0.2f, barTop = top + 0.85f;
    MeshPtr bar = Merge({Tube({-0.5f * c.x + 0.1f, top, barZ}, {-0.5f * c.x + 0.2f, barTop, barZ}, 0.045f),
                         Tube({0.5f * c.x - 0.1f, top, barZ}, {0.5f * c.x - 0.2f, barTop, barZ}, 0.045f),
                         Tube({-0.5f * c.x + 0.2f, barTop, barZ}, {0.5f * c.x - 0.2f, barTop, barZ}, 0.045f),
                         Tube({-0.5f * c.x + 0.15f, top + 0.45f, barZ}, {-0.5f * c.x + 0.15f, top, bedZ1 + 0.3f}, 0.035f),
                         Tube({0.5f * c.x - 0.15f, top + 0.45f, barZ}, {0.5f * c.x - 0.15f, top, bedZ1 + 0.3f}, 0.035f)});
    Piece(f.body, "RollBar", {0, 0, 0}, bar, f.pal.chrome);
    MeshPtr stacks = BothSides(Merge({Tube({-0.5f * k.x + 0.12f, top + 0.1f, bedZ0 - 0.06f},
                                          {-0.5f * k.x + 0.12f, f.roofY + 0.35f, bedZ0 - 0.06f}, 0.055f, 10)}));
    Piece(f.body, "Exhausts", {0, 0, 0}, stacks, f.pal.chrome);
    MeshPtr roofBar = PanelAt({k.x * 0.8f, 0.1f, 0.14f}, {0, f.roofY + 0.08f, s.cabinZ + 0.25f * k.z}, 0.02f);
    MeshPtr roofLamps;
    for (int i = 0; i < 4; ++i)
        Add(roofLamps, DiscZ(0.06f, 0.03f, {(-0.3f + 0.2f * static_cast<float>(i)) * k.x, f.roofY + 0.08f,
                                            s.cabinZ + 0.25f * k.z + 0.075f}, 12));
    Piece(f.body, "RoofLightBar", {0, 0, 0}, roofBar, f.pal.trim);
    Piece(f.body, "RoofLights", {0, 0, 0}, roofLamps, f.pal.amber);
}

// Open top: a low tub, an upright windscreen frame, a round-tube roll cage,
// round lamps in a slotted grille and the spare wheel on the tail.
void JeepBody(const BodyFrame& f) {
    const VehicleConfig& s = f.s;
    const glm::vec3 c = f.c, k = f.k;
    const float top = f.top;
    BodyShell(f, 0.0f);
    Bonnet(f, 0.98f, 0.26f, f.pal.paint, 7);
    float z0 = f.cabinBack, z1 = f.cabinFront;
    // Doorless tub sides: a rim round the open cockpit.
    MeshPtr rim = Merge({PanelAt({0.08f, 0.18f, k.z}, {-0.5f * c.x + 0.04f, top + 0.09f, s.cabinZ}, 0.03f),
                         PanelAt({0.08f, 0.18f, k.z}, {0.5f * c.x - 0.04f, top + 0.09f, s.cabinZ}, 0.03f),
                         PanelAt({c.x, 0.18f, 0.08f}, {0, top + 0.09f, z0 + 0.04f}, 0.03f)});
    Piece(f.body, "Tub", {0, 0, 0}, rim, f.pal.paint);
    MeshPtr cage;
    const float r = 0.04f, h = top + k.y;
    for (float x : {-0.5f * k.x + 0.05f, 0.5f * k.x - 0.05f}) {
        Add(cage, Tube({x, top, z1 - 0.05f}, {x * 0.95f, h, z1 - 0.2f}, r));
        Add(cage, Tube({x, top, z0 + 0.15f}, {x * 0.95f, h, z0 + 0.25f}, r));
        Add(cage, Tube({x * 0.95f, h, z1 - 0.2f}, {x * 0.95f, h, z0 + 0.25f}, r));
        Add(cage, Tube({x, top, z0 + 0.15f}, {x, top, f.back + 0.2f}, r));
    }
    Add(cage, Tube({-0.45f * k.x, h, z1 - 0.2f}, {0.45f * k.x, h, z1 - 0.2f}, r));
    Add(cage, Tube({-0.45f * k.x, h, z0 + 0.25f}, {0.45f * k.x, h, z0 + 0.25f}, r));
    Add(cage, Tube({-0.45f * k.x, h, z0 + 0.25f}, {0.45f * k.x, top + 0.2f, z0 + 0.2f}, r * 0.8f));
    Piece(f.body, "RollCage", {0, 0, 0}, cage, f.pal.trim);
    // The windscreen: glass in a frame, upright at the front of the cockpit.
    const float wy = top + 0.3f * k.y, wh = 0.55f * k.y;
    MeshPtr frame = Merge({BoxAt({k.x, 0.05f, 0.05f}, {0, wy + 0.5f * wh, z1}), BoxAt({k.x, 0.05f, 0.05f}, {0, wy - 0.5f * wh, z1}),
                           BoxAt({0.05f, wh, 0.05f}, {-0.5f * k.x, wy, z1}), BoxAt({0.05f, wh, 0.05f}, {0.5f * k.x, wy, z1})});
    Piece(f.body, "WindscreenFrame", {0, 0, 0}, frame, f.pal.paint);
    Piece(f.body, "Windscreen", {0, wy, z1}, Mesh::Box({k.x - 0.06f, wh - 0.04f, 0.02f}), f.pal.glass);
    MeshPtr seats = BothSides(Merge({PanelAt({0.45f, 0.14f, 0.45f}, {-0.35f, top + 0.1f, s.cabinZ + 0.05f}, 0.04f),
                                     PanelAt({0.45f, 0.55f, 0.12f}, {-0.35f, top + 0.35f, s.cabinZ - 0.2f}, 0.04f, {0.9f, 1.0f})}));
    Piece(f.body, "Seats", {0, 0, 0}, seats, Paint({0.2f, 0.16f, 0.12f, 1.0f}, 0.15f));
    SpareWheel(f, {0, top + 0.05f, f.back - 0.05f - 0.5f * s.wheelWidth});
}

// A long bonnet, a chrome grille and bumper, a crew cab with a sport bar
// behind it over the bed, and a tailgate.
void PickupBody(const BodyFrame& f) {
    const glm::vec3 c = f.c;
    const float top = f.top;
    BodyShell(f, 0.0f);
    Cabin(f, 0.56f, 0.9f, 0.8f, -0.04f);
    Bonnet(f, 0.92f, 0.24f, f.pal.chrome, 9);
    float bedZ0 = f.cabinBack - 0.05f, bedZ1 = f.back;
    float bedMid = 0.5f * (bedZ0 + bedZ1), bedLen = bedZ0 - bedZ1;
    MeshPtr bed = Merge({PanelAt({0.07f, 0.42f, bedLen}, {-0.5f * c.x + 0.035f, top + 0.21f, bedMid}, 0.025f),
                         PanelAt({0.07f, 0.42f, bedLen}, {0.5f * c.x - 0.035f, top + 0.21f, bedMid}, 0.025f),
                         PanelAt({c.x, 0.42f, 0.07f}, {0, top + 0.21f, bedZ1 + 0.035f}, 0.025f),
                         PanelAt({c.x, 0.42f, 0.07f}, {0, top + 0.21f, bedZ0 - 0.035f}, 0.025f)});
    Piece(f.body, "Bed", {0, 0, 0}, bed, f.pal.paint);
    const float barZ = bedZ0 - 0.25f, barTop = f.roofY - 0.05f;
    MeshPtr bar = Merge({Tube({-0.5f * c.x + 0.08f, top + 0.42f, barZ}, {-0.5f * c.x + 0.16f, barTop, barZ}, 0.04f),
                         Tube({0.5f * c.x - 0.08f, top + 0.42f, barZ}, {0.5f * c.x - 0.16f, barTop, barZ}, 0.04f),
                         Tube({-0.5f * c.x + 0.16f, barTop, barZ}, {0.5f * c.x - 0.16f, barTop, barZ}, 0.04f)});
    Piece(f.body, "RollBar", {0, 0, 0}, bar, f.pal.chrome);
    // Side steps under the cab doors.
    Piece(f.body, "Steps", {0, 0, 0},
          BothSides(PanelAt({0.16f, 0.04f, f.k.z * 0.9f}, {-0.5f * c.x - 0.06f, -0.5f * c.y - 0.02f, f.s.cabinZ}, 0.015f)),
          f.pal.chrome);
}

// The long wagon: a long glass house, a roof rack, the snorkel up the right
// pillar, a bull bar and the spare wheel on the tail door.
void LongJeepBody(const BodyFrame& f) {
    const VehicleConfig& s = f.s;
    const glm::vec3 c = f.c, k = f.k;
    BodyShell(f, 0.02f);
    Cabin(f, 0.55f, 0.92f, 0.93f, -0.03f);
    Bonnet(f, 0.96f, 0.24f, f.pal.trim, 7);
    MeshPtr rack;
    const float ry = f.roofY + 0.12f, rl = k.z * 0.85f;
    for (float x : {-0.45f * k.x, 0.45f * k.x}) {
        Add(rack, Tube({x, ry, s.cabinZ - 0.5f * rl}, {x, ry, s.cabinZ + 0.5f * rl}, 0.03f));
        for (float z : {-0.45f, 0.0f, 0.45f}) Add(rack, Tube({x, f.roofY + 0.02f, s.cabinZ + z * rl}, {x, ry, s.cabinZ + z * rl}, 0.025f));
    }
    for (float z : {-0.35f, -0.12f, 0.12f, 0.35f}) Add(rack, Tube({-0.45f * k.x, ry, s.cabinZ + z * rl}, {0.45f * k.x, ry, s.cabinZ + z * rl}, 0.022f));
    Piece(f.body, "RoofRack", {0, 0, 0}, rack, f.pal.trim);
    // The snorkel: up the right pillar from the wing, its head facing forwards.
    const float sx = 0.5f * c.x + 0.06f, sz = f.cabinFront - 0.05f;
    MeshPtr snorkel = Merge({Tube({sx, f.top - 0.1f, sz + 0.1f}, {sx, f.roofY + 0.05f, sz - 0.05f}, 0.055f, 10),
                             PanelAt({0.14f, 0.12f, 0.18f}, {sx, f.roofY + 0.1f, sz}, 0.03f)});
    Piece(f.body, "Snorkel", {0, 0, 0}, snorkel, f.pal.trim);
    // The bull bar round the grille and lamps.
    const float bz = f.front + 0.2f, by = -0.3f * c.y;
    MeshPtr bull = Merge({Tube({-0.42f * c.x, by, bz}, {-0.42f * c.x, f.top + 0.05f, bz - 0.05f}, 0.04f),
                          Tube({0.42f * c.x, by, bz}, {0.42f * c.x, f.top + 0.05f, bz - 0.05f}, 0.04f),
                          Tube({-0.42f * c.x, f.top + 0.05f, bz - 0.05f}, {0.42f * c.x, f.top + 0.05f, bz - 0.05f}, 0.04f),
                          Tube({-0.42f * c.x, 0.0f, bz - 0.02f}, {0.42f * c.x, 0.0f, bz - 0.02f}, 0.035f)});
    Piece(f.body, "BullBar", {0, 0, 0}, bull, f.pal.chrome);
    SpareWheel(f, {0.0f, 0.12f, f.back - 0.05f - 0.5f * s.wheelWidth});
}

}  // namespace

void BodyModel(const VehicleConfig& s, GameObject* body, const Palette& pal) {
    const BodyFrame f{s, body, pal};
    switch (s.style) {
        case BodyStyle::Hatchback: HatchbackBody(f); break;
        case BodyStyle::MonsterTruck: MonsterTruckBody(f); break;
        case BodyStyle::Jeep: JeepBody(f); break;
        case BodyStyle::Pickup: PickupBody(f); break;
        case BodyStyle::LongJeep: LongJeepBody(f); break;
    }
}

}  // namespace vehicle_physics::model
