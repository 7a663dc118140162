// Builds a level object from its file: start point, checkpoint gates, the
// "OnFinish" trigger, the finish, water, props and, on mode 3, the road.
#include "scenes/levels/levels.hpp"

#include <cmath>
#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/platform/assets.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/instanced_mesh_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "game/drive/InstantiateRingHurdles.hpp"
#include "game/drive/LevelIsOnTerrainOrSea.hpp"
#include "game/drive/RingLevelConditions.hpp"
#include "packages/vehicle_physics/surfaces.hpp"
#include "scenes/levels/hurdles.hpp"
#include "scenes/levels/landscape.hpp"
#include "scenes/levels/level_file.hpp"
#include "scenes/levels/road.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/levels/scenery.hpp"
#include "scenes/levels/scenery_meshes.hpp"

namespace scenes {

using namespace engine;

namespace {

glm::quat Heading(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// What [x, z] stands on: the landscape, or on mode 3 the road's centre line
// nearest to it. Each build makes its own and hands it down.
using Ground = std::function<float(float, float)>;

float RoadHeight(const std::vector<RoadSample>& road, float x, float z) {
    float best = 1e30f, y = 0.0f;
    for (const RoadSample& s : road) {
        float d = (s.centre.x - x) * (s.centre.x - x) + (s.centre.z - z) * (s.centre.z - z);
        if (d < best) best = d, y = s.centre.y;
    }
    return y;
}

std::size_t NearestSample(const std::vector<RoadSample>& road, glm::vec3 p) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < road.size(); ++i)
        if (glm::distance(road[i].centre, p) < glm::distance(road[best].centre, p)) best = i;
    return best;
}

// Where a box of the file stands (the bottom of it), lifted by `lift`.
glm::vec3 Place(const LevelBox& b, float lift, const Ground& ground) {
    glm::vec3 p = b.position;
    if (b.onGround) p.y = ground(p.x, p.z);
    p.y += lift;
    return p;
}

GameObject* Trigger(const std::string& name, const LevelBox& b, GameObject* parent, const Ground& ground) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().set_position(Place(b, 0.5f * b.size.y, ground));
    go->transform().set_rotation(Heading(b.heading));
    auto* box = go->AddComponent<BoxCollider>();
    box->set_isTrigger(true);
    box->set_size(b.size);
    return go;
}

// How a gate stands over the ground at its box: how far apart its posts
// are, how far it is lifted so that its banner clears the higher side of a
// slope, and how far its posts reach down to the lower side (on a platform,
// down into the sea under it).
struct GateStance {
    float width = 0.0f;
    float lift = 0.0f;
    float sunk = 0.0f;
};

GateStance Stance(const LevelData& d, const LevelBox& b, const std::vector<RoadSample>& road, const Ground& ground) {
    const glm::vec3 foot = Place(b, 0.0f, ground), across = Heading(b.heading) * glm::vec3(1.0f, 0.0f, 0.0f);
    GateStance g;
    g.width = b.size.x;
    std::function<float(glm::vec3)> under;
    if (!road.empty()) {
        // Posts on the kerbs: there is nothing to drive on beyond them.
        const RoadSample& s = road[NearestSample(road, foot)];
        g.width = std::min(g.width, std::round(4.0f * s.halfWidth + 1.2f) * 0.5f);
        const float flat = glm::length(glm::vec2(s.side.x, s.side.z));
        under = [&s, flat](glm::vec3 p) {
            float off = glm::dot(glm::vec2(p.x - s.centre.x, p.z - s.centre.z), glm::vec2(s.side.x, s.side.z)) / flat;
            return s.centre.y + off * s.side.y / flat + 0.35f;
        };
    } else if (b.onGround) {
        under = [&ground](glm::vec3 p) { return ground(p.x, p.z); };
    } else {
        float sea = foot.y;
        for (const LevelBox& w : d.water)
            if (!w.onGround) sea = std::min(sea, w.position.y);
        under = [sea](glm::vec3) { return sea; };
    }
    float rise = 0.0f, drop = 0.0f;
    for (float side : {-0.5f, 0.5f}) {
        float h = under(foot + across * (side * g.width)) - foot.y;
        rise = std::max(rise, h);
        drop = std::max(drop, -h);
    }
    g.lift = std::max(0.0f, rise - 0.4f);
    // Whole metres, so that the gates of a level share a few meshes.
    g.sunk = std::ceil(drop + g.lift + 0.3f);
    return g;
}

// The gate a driver aims for, drawn round its trigger box. Drawn only: a post
// clipped at speed should not end a drive.
void Gate(GameObject* go, const GateStance& stance, float height, GateStyle style) {
    static const auto paint = Lit(glm::vec4(1.0f), 0.3f);
    go->transform().set_localPosition({0.0f, stance.lift, 0.0f});
    AddMesh(go, GateMesh({stance.width, height}, stance.sunk, style), paint);
}

std::shared_ptr<Sprite> FinishLineSprite() {
    constexpr int kW = 16, kH = 2;
    std::vector<std::uint8_t> px(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t v = ((x + y) % 2) ? 245 : 20;
            std::size_t i = static_cast<std::size_t>((y * kW + x) * 4);
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = 255;
        }
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromPixels(kW, kH, px);
    s->texture->filter = FilterMode::Point;
    s->rect = {0, 0, kW, kH};
    return s;
}

void Prop(const LevelProp& p, int index, GameObject* parent, const Ground& ground) {
    // Their colours are in their meshes; paint is a little glossier than wood and stone.
    static const auto plain = SceneryMaterial();
    static const auto paint = Lit(glm::vec4(1.0f), 0.35f);
    std::string name = std::string(PropKindName(p.kind)) + std::to_string(index + 1);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    GameObject* go = GameObject::Create(name, parent);
    go->set_layer(LayerMask::NameToLayer("Ground"));
    const glm::vec3 s = p.box.size;
    glm::quat turn = Heading(p.box.heading) * glm::angleAxis(glm::radians(-p.pitch), glm::vec3(1, 0, 0));
    go->transform().set_rotation(turn);
    // Boards and logs are wood to a tyre, rocks rock; a barrel's steel grips as a road.
    using vehicle_physics::Surface;
    Surface surface = p.kind == PropKind::Rock ? Surface::Rock : p.kind == PropKind::Barrel ? Surface::Road : Surface::Wood;
    go->AddComponent<vehicle_physics::GroundSurface>()->surface = surface;
    switch (p.kind) {
        case PropKind::Ramp:
        case PropKind::Plank: {
            // Placed by the middle of its underside on the ground, the low end buried.
            go->transform().set_position(Place(p.box, 0.0f, ground) + turn * glm::vec3(0.0f, 0.5f * s.y, 0.0f) -
                                         glm::vec3(0.0f, 0.2f, 0.0f));
            go->AddComponent<BoxCollider>()->set_size(s);
            AddMesh(go, p.kind == PropKind::Ramp ? RampMesh(s) : PlankMesh(s), plain);
            break;
        }
        case PropKind::Bridge: {
            go->transform().set_position(Place(p.box, 0.0f, ground));
            auto* deck = go->AddComponent<BoxCollider>();
            deck->set_size({s.x, 0.5f, s.z});
            deck->set_center({0.0f, -0.25f, 0.0f});
            AddMesh(go, BridgeMesh(s), plain);
            break;
        }
        case PropKind::Rock: {
            // The rock mesh sits a third in the ground; the sphere stays where it was.
            go->transform().set_position(Place(p.box, 0.25f * s.y, ground));
            go->transform().set_localScale(s);
            go->AddComponent<SphereCollider>()->set_radius(0.5f);
            GameObject* stone = MeshObject("Stone", go, SceneryMesh(SceneryKind::Rock, index), plain, {0.0f, -0.25f, 0.0f});
            stone->transform().set_localScale({1.1f, 1.4f, 1.1f});
            break;
        }
        case PropKind::Log: {
            // Lies along its heading's x, across the way.
            go->transform().set_position(Place(p.box, 0.5f * s.y - 0.1f, ground));
            go->transform().set_rotation(turn * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
            auto* c = go->AddComponent<CapsuleCollider>();
            c->set_radius(0.5f * s.y);
            c->set_height(s.x);
            c->set_direction(1);
            AddMesh(go, LogMesh(0.5f * s.y, s.x), plain);
            break;
        }
        case PropKind::Barrel: {
            go->transform().set_position(Place(p.box, 0.5f * s.y, ground));
            auto* c = go->AddComponent<CapsuleCollider>();
            c->set_radius(0.5f * s.x);
            c->set_height(s.y);
            c->set_direction(1);
            AddMesh(go, BarrelMesh(0.5f * s.x, s.y), paint);
            break;
        }
    }
}

// A point `t` metres along the route's line (xz), and the way it runs there.
std::pair<glm::vec2, glm::vec2> AlongRoute(const std::vector<glm::vec2>& route, float t) {
    for (std::size_t i = 1; i < route.size(); ++i) {
        glm::vec2 ab = route[i] - route[i - 1];
        float l = glm::length(ab);
        if (l < 1e-3f) continue;
        if (t <= l || i + 1 == route.size()) return {route[i - 1] + ab * std::min(t / l, 1.0f), ab / l};
        t -= l;
    }
    return {route.front(), {0.0f, 1.0f}};
}

// The level's scatter rule: spots beside the route, kept clear of it, of the
// gates, the start and the props, out of water and off steep ground.
void ScatterScenery(const LevelData& d, const LevelScatter& sc, std::vector<SceneryItem>& items, const Ground& ground) {
    std::vector<glm::vec2> route;
    for (glm::vec3 p : d.route) route.push_back({p.x, p.z});
    float total = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) total += glm::distance(route[i - 1], route[i]);
    struct Keep {
        glm::vec2 at;
        float radius;
    };
    std::vector<Keep> keep;
    auto keepClear = [&](const LevelBox& b, float margin) {
        keep.push_back({{b.position.x, b.position.z}, margin + 0.5f * std::max(b.size.x, b.size.z)});
    };
    keepClear(d.start, sc.clear);
    for (const LevelBox& c : d.checkpoints) keepClear(c, sc.clear);
    keepClear(d.onFinish, sc.clear);
    keepClear(d.finish, sc.clear);
    for (const LevelProp& p : d.props) keepClear(p.box, 0.5f * sc.clear);
    for (const LevelBox& w : d.water) keepClear(w, 3.0f);
    for (const LevelChevrons& c : d.chevrons)
        keep.push_back({{c.box.position.x, c.box.position.z}, 4.0f + 1.2f * static_cast<float>(c.boards)});
    // Its own generator: the same seed gives the same spots on every machine.
    std::uint32_t state = static_cast<std::uint32_t>(sc.seed) * 2654435761u + 12345u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    int planted = 0;
    for (int tries = 0; tries < sc.count * 20 && planted < sc.count; ++tries) {
        auto [on, way] = AlongRoute(route, next() * total);
        float side = next() < 0.5f ? -1.0f : 1.0f;
        float out = sc.clear + next() * (sc.within - sc.clear);
        glm::vec2 p = on + side * out * glm::vec2(way.y, -way.x) + way * (next() - 0.5f) * 10.0f;
        SceneryKind kind = sc.kinds[std::min(sc.kinds.size() - 1, static_cast<std::size_t>(next() * sc.kinds.size()))];
        float size = next(), turn = next(), shade = next();
        int variant = static_cast<int>(next() * 97.0f);
        if (DistanceToRoute(route, p) < sc.clear) continue;
        bool near = false;
        for (const Keep& k : keep) near = near || glm::distance(p, k.at) < k.radius;
        if (near) continue;
        float h = ground(p.x, p.y);
        if (h < kLakeLevel + 0.6f) continue;  // the lake, the river and their muddy edges
        float dx = ground(p.x + 2.0f, p.y) - ground(p.x - 2.0f, p.y);
        float dz = ground(p.x, p.y + 2.0f) - ground(p.x, p.y - 2.0f);
        if (std::sqrt(dx * dx + dz * dz) / 4.0f > 0.55f) continue;  // about 29 degrees
        SceneryItem it;
        it.kind = kind;
        it.variant = variant;
        it.position = {p.x, h, p.y};
        it.heading = 360.0f * turn;
        switch (kind) {
            case SceneryKind::Rock: it.scale = 0.6f + 1.8f * size * size; break;
            case SceneryKind::Bush: it.scale = 0.7f + 0.8f * size; break;
            default: it.scale = 0.8f + 0.6f * size; break;
        }
        it.tint = glm::vec4(glm::vec3(0.88f + 0.24f * shade), 1.0f);
        it.solid = kind != SceneryKind::Bush;
        items.push_back(it);
        ++planted;
    }
}

// What the file places by hand, then what its scatter rule plants.
void Scenery(const LevelData& d, GameObject* root, const Ground& ground) {
    std::vector<SceneryItem> items;
    for (std::size_t i = 0; i < d.scenery.size(); ++i) {
        const LevelScenery& s = d.scenery[i];
        glm::vec3 at = Place(s.box, 0.0f, ground);
        if (s.kind == SceneryKind::Fence) {
            // Panels of about 3 m, each standing on the ground where it starts.
            glm::vec2 from{at.x, at.z};
            glm::vec2 run = s.to - from;
            int panels = std::max(1, static_cast<int>(std::round(glm::length(run) / 3.0f)));
            float heading = glm::degrees(std::atan2(-run.y, run.x));  // the panel runs along its +x
            std::vector<glm::vec3> feet;
            for (int k = 0; k <= panels; ++k) {
                glm::vec2 p = from + run * (static_cast<float>(k) / static_cast<float>(panels));
                feet.push_back({p.x, ground(p.x, p.y) - 0.05f, p.y});
                if (k == panels) break;
                SceneryItem it;
                it.kind = SceneryKind::Fence;
                it.position = feet.back();
                it.heading = heading;
                it.scale = s.scale;
                it.length = glm::length(run) / static_cast<float>(panels);
                items.push_back(it);
            }
            AddFenceCollider(root, feet, s.scale);
            continue;
        }
        SceneryItem it;
        it.kind = s.kind;
        it.variant = static_cast<int>(i);
        it.position = at;
        it.heading = s.box.heading;
        it.scale = s.scale;
        it.solid = s.kind != SceneryKind::Bush;
        items.push_back(it);
    }
    // A level at sea or in the sky has no ground to scatter on.
    if (d.scatter && d.mode != 3 && d.onTerrain) ScatterScenery(d, *d.scatter, items, ground);
    if (!items.empty()) PlantScenery(root, items);
}

// Marker boards at the sharp turns: each row across the way a driver comes,
// every board on the ground at its own place and facing back along that
// way. Drawn only, as the gates are: a board clipped at speed should not
// end a drive.
void ChevronRows(const LevelData& d, GameObject* root, const Ground& ground) {
    static const auto paint = SceneryMaterial();
    constexpr float kSpacing = 2.4f;  // boards 1.5 m across
    for (std::size_t i = 0; i < d.chevrons.size(); ++i) {
        const LevelChevrons& c = d.chevrons[i];
        GameObject* row = GameObject::Create("Chevrons" + std::to_string(i + 1), root);
        const glm::quat facing = Heading(c.box.heading);
        const glm::vec3 across = facing * glm::vec3(1.0f, 0.0f, 0.0f);
        for (int k = 0; k < c.boards; ++k) {
            float off = (static_cast<float>(k) - 0.5f * static_cast<float>(c.boards - 1)) * kSpacing;
            LevelBox at = c.box;
            at.position += across * off;
            GameObject* board = MeshObject("Board" + std::to_string(k + 1), row, ChevronBoardMesh(c.right), paint,
                                           Place(at, -0.1f, ground));
            board->transform().set_rotation(facing);
            // Half as big again as a roadside board: it must read from the far side of the turn.
            board->transform().set_localScale(glm::vec3(1.5f));
        }
    }
}

// Piers down from a road to the sea under it, every few tens of metres
// where the deck runs high enough, none at a gap. Drawn only: a vehicle that
// leaves the deck falls past them into the water.
void RoadPiers(const LevelRoad& road, const std::vector<RoadSample>& samples, float sea, GameObject* root) {
    GameObject* go = GameObject::Create("Piers", root);
    auto* columns = go->AddComponent<InstancedMeshRenderer>(PierMesh(), SceneryMaterial());
    auto* heads = go->AddComponent<InstancedMeshRenderer>(PierHeadMesh(), SceneryMaterial());
    columns->drawDistance = heads->drawDistance = 400.0f;
    float next = 20.0f;
    for (const RoadSample& s : samples) {
        if (s.along < next) continue;
        bool nearGap = false;
        for (glm::vec2 g : road.gaps) nearGap = nearGap || (s.along > g.x - 6.0f && s.along < g.y + 6.0f);
        // The underside's lowest corner, with the deck banked.
        float top = s.centre.y - 0.8f - (s.halfWidth + 0.6f) * std::abs(s.side.y) - 0.1f;
        if (nearGap || top - sea < 1.0f) continue;
        next = s.along + 32.0f;
        glm::vec3 flatSide = glm::normalize(glm::vec3(s.side.x, 0.0f, s.side.z));
        float heading = glm::degrees(std::atan2(-flatSide.z, flatSide.x));
        glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(s.centre.x, top, s.centre.z)),
                                   glm::radians(heading), glm::vec3(0, 1, 0));
        heads->Add(glm::scale(at, glm::vec3(2.0f * s.halfWidth + 1.2f, 1.0f, 1.0f)));
        columns->Add(glm::scale(glm::translate(at, glm::vec3(0.0f, -0.85f, 0.0f)), glm::vec3(1.0f, top - 0.85f - sea + 1.0f, 1.0f)));
    }
}

// The drop point, inactive; the level's own switch turns it on or removes it
// at the level's first frame.
GameObject* FallingPoint(const LevelHurdles& h, GameObject* root, const Ground& ground) {
    GameObject* point = GameObject::Create("FallingPoint", root);
    point->SetActive(false);
    point->transform().set_position(Place(h.point, h.height, ground));
    auto* spawner = point->AddComponent<game::InstantiateRingHurdles>();
    for (HurdleKind k : h.kinds) spawner->FallingHurdles.push_back(HurdleTemplate(k));
    auto* conditions = root->AddComponent<game::RingLevelConditions>();
    conditions->FallingPoint = point;
    conditions->IsFalling = h.falling;
    return point;
}

const char* RootName(int mode) {
    switch (mode) {
        case 1: return "TrackLevel";
        case 2: return "StuntLevel";
        default: return "SplineLevel";
    }
}

LevelParts Build(const LevelData& d) {
    std::vector<RoadSample> road;
    if (d.road) road = SampleRoad(*d.road);
    const Ground ground = d.road ? Ground([&road](float x, float z) { return RoadHeight(road, x, z); })
                                 : Ground(LandscapeHeight);

    LevelParts parts;
    parts.title = d.title;
    parts.routeSpeed = d.routeSpeed;
    parts.starTimes = StarTimesOf(d);
    for (int v : d.vehicles) parts.vehicles.push_back("car" + std::to_string(v));
    GameObject* root = GameObject::Create(RootName(d.mode) + std::to_string(d.number));
    // Inactive from the first moment, so nothing inside wakes before the drive switches it on.
    root->SetActive(false);
    parts.root = root;

    GameObject* start = GameObject::Create("StartPoint", root);
    start->transform().set_position(Place(d.start, 0.0f, ground));
    start->transform().set_rotation(Heading(d.start.heading));
    parts.start = &start->transform();

    for (std::size_t i = 0; i < d.checkpoints.size(); ++i) {
        GameObject* cp = Trigger("CheckPoint" + std::to_string(i + 1), d.checkpoints[i], root, ground);
        cp->set_tag("CheckPoint");
        GameObject* gate = GameObject::Create("Gate", cp);
        Gate(gate, Stance(d, d.checkpoints[i], road, ground), d.checkpoints[i].size.y, GateStyle::Checkpoint);
        cp->SetActive(i == 0);
        parts.checkpoints.push_back(cp);
    }

    parts.onFinish = Trigger("OnFinish", d.onFinish, root, ground);

    GameObject* finish = Trigger("Finish", d.finish, root, ground);
    finish->set_tag("Finish");
    finish->GetComponent<BoxCollider>()->set_enabled(false);
    GameObject* arch = GameObject::Create("Arch", finish);
    Gate(arch, Stance(d, d.finish, road, ground), d.finish.size.y, GateStyle::Finish);
    GameObject* line = GameObject::Create("FinishLine", finish);
    line->transform().set_localPosition({0.0f, -0.5f * d.finish.size.y + 0.06f, 0.0f});
    line->transform().set_localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    auto* sprite = line->AddComponent<SpriteRenderer>();
    sprite->sprite = FinishLineSprite();
    sprite->pixelsPerUnit = 16.0f / d.finish.size.x;
    sprite->set_enabled(false);
    parts.finish = finish;

    for (std::size_t i = 0; i < d.water.size(); ++i) {
        const LevelBox& w = d.water[i];
        glm::vec3 surface = w.onGround ? glm::vec3(w.position.x, ground(w.position.x, w.position.z), w.position.z) : w.position;
        GameObject* water = BuildWaterBody("Water" + std::to_string(i + 1), surface, {w.size.x, w.size.z}, root);
        water->transform().set_rotation(Heading(w.heading));
        auto* volume = water->GetComponent<BoxCollider>();
        volume->set_size(w.size);
        volume->set_center({0.0f, -0.5f * w.size.y - 0.6f, 0.0f});
        parts.water.push_back(water);
    }

    for (std::size_t i = 0; i < d.props.size(); ++i) Prop(d.props[i], static_cast<int>(i), root, ground);
    Scenery(d, root, ground);
    ChevronRows(d, root, ground);

    if (d.road) {
        BuildRoad(*d.road, root);
        // The sea is the lowest water of the level.
        float sea = 0.0f;
        for (std::size_t i = 0; i < d.water.size(); ++i) sea = i == 0 ? d.water[i].position.y : std::min(sea, d.water[i].position.y);
        RoadPiers(*d.road, road, sea, root);
    }

    if (d.mode != 3) {
        auto* terrain = root->AddComponent<game::LevelIsOnTerrainOrSea>();
        terrain->IsOnTerrain = d.onTerrain;
        parts.terrainOrSea = terrain;
    }
    parts.onTerrain = d.onTerrain;
    if (d.hurdles) parts.fallingPoint = FallingPoint(*d.hurdles, root, ground);

    for (std::size_t i = 0; i < d.route.size(); ++i) {
        glm::vec3 p = d.route[i];
        if (d.routeOnGround[i]) p.y = ground(p.x, p.z) + 0.5f;
        // On a road the way between two hints follows the road's curve, not the chord across it.
        if (!road.empty() && !parts.route.empty()) {
            std::size_t from = NearestSample(road, parts.route.back()), to = NearestSample(road, p);
            for (std::size_t k = from + 4; k + 2 < to; k += 4) parts.route.push_back(road[k].centre + road[k].up * 0.5f);
        }
        parts.route.push_back(p);
    }
    return parts;
}

}  // namespace

std::optional<LevelData> LoadLevel(int mode, int number) {
    auto path = LevelFilePath(mode, number);
    if (path.empty() || !engine::FileExists(path)) {
        Log::Error("no level data for mode " + std::to_string(mode) + " level " + std::to_string(number) +
                   (path.empty() ? std::string() : " (" + path.string() + ")"));
        return std::nullopt;
    }
    LevelLoad load = LoadLevelFile(path);
    if (!load.level) {
        Log::Error("level file refused: " + load.error);
        return std::nullopt;
    }
    if (load.level->mode != mode || load.level->number != number) {
        Log::Error("level file refused: " + path.string() + " says mode " + std::to_string(load.level->mode) +
                   " level " + std::to_string(load.level->number));
        return std::nullopt;
    }
    return std::move(load.level);
}

std::optional<LevelParts> BuildLevel(int mode, int number) {
    std::optional<LevelData> level = LoadLevel(mode, number);
    if (!level) return std::nullopt;
    return Build(*level);
}

std::optional<LevelParts> BuildLevel(const LevelData& level) { return Build(level); }

std::optional<game::LevelRecord::StarTimes> StarTimesOf(const LevelData& level) {
    // A newcomer's first clean drive should earn two stars, a good one three.
    constexpr double kThree = 1.15, kTwo = 1.5;
    auto hundredths = [](double seconds) { return game::LevelRecord::Hundredths(seconds); };
    if (level.stars) return game::LevelRecord::StarTimes{hundredths(level.stars->x), hundredths(level.stars->y)};
    if (level.autopilotTime > 0.0f)
        return game::LevelRecord::StarTimes{hundredths(level.autopilotTime * kThree),
                                            hundredths(level.autopilotTime * kTwo)};
    return std::nullopt;
}

std::optional<game::LevelRecord::StarTimes> LevelStarTimes(int mode, int number) {
    auto path = LevelFilePath(mode, number);
    if (path.empty() || !engine::FileExists(path)) return std::nullopt;
    LevelLoad load = LoadLevelFile(path);
    if (!load.level || load.level->mode != mode || load.level->number != number) return std::nullopt;
    return StarTimesOf(*load.level);
}

float DistanceToRoute(const std::vector<glm::vec2>& route, glm::vec2 p) {
    float best = 1e30f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        glm::vec2 a = route[i - 1], ab = route[i] - a;
        float l2 = glm::dot(ab, ab);
        float s = l2 > 0.0f ? Mathf::Clamp01(glm::dot(p - a, ab) / l2) : 0.0f;
        best = std::min(best, glm::distance(p, a + s * ab));
    }
    return best;
}

}  // namespace scenes
