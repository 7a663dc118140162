// Builds a level object from its file: start point, checkpoint gates, the
// "OnFinish" trigger, the finish, water, props and, on mode 3, the road.
#include "scenes/levels.hpp"

#include <cmath>
#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <utility>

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
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "game/drive/InstantiateRingHurdles.hpp"
#include "game/drive/LevelIsOnTerrainOrSea.hpp"
#include "game/drive/RingLevelConditions.hpp"
#include "scenes/hurdles.hpp"
#include "scenes/landscape.hpp"
#include "scenes/level_file.hpp"
#include "scenes/road.hpp"
#include "scenes/mesh_kit.hpp"
#include "scenes/scenery.hpp"
#include "scenes/scenery_meshes.hpp"

namespace scenes {

using namespace engine;

namespace {

// A turn about the world's up axis; 0 leaves an object facing along its own z.
glm::quat Heading(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// What [x, z] stands on: the landscape, or on mode 3 the road's centre line
// nearest to it.
std::function<float(float, float)> g_ground = LandscapeHeight;

// Takes the height of the sample nearest in plan, without blending between samples. Squared
// distances are enough for comparing. Of two equally near the earlier wins, and an empty road
// gives 0.
float RoadHeight(const std::vector<RoadSample>& road, float x, float z) {
    float best = 1e30f, y = 0.0f;
    for (const RoadSample& s : road) {
        float d = (s.centre.x - x) * (s.centre.x - x) + (s.centre.z - z) * (s.centre.z - z);
        if (d < best) best = d, y = s.centre.y;
    }
    return y;
}

// Unlike RoadHeight this measures in all three dimensions, so height counts too. An empty road
// also gives 0, which is no valid index, so the caller checks for that first.
std::size_t NearestSample(const std::vector<RoadSample>& road, glm::vec3 p) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < road.size(); ++i)
        if (glm::distance(road[i].centre, p) < glm::distance(road[best].centre, p)) best = i;
    return best;
}

// Where a box of the file stands (the bottom of it), lifted by `lift`.
glm::vec3 Place(const LevelBox& b, float lift) {
    glm::vec3 p = b.position;
    // On the ground the file's own y is dropped. With ground at 2 and a lift of 3, the point comes
    // out at 5; off the ground, a file y of 10 would give 13.
    if (b.onGround) p.y = g_ground(p.x, p.z);
    p.y += lift;
    return p;
}

// The object's origin is the middle of the box, hence the lift of half the height, which stands
// the box's bottom on the placed point. Children such as gates and the finish line measure from
// that middle.
GameObject* Trigger(const std::string& name, const LevelBox& b, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().set_position(Place(b, 0.5f * b.size.y));
    go->transform().set_rotation(Heading(b.heading));
    auto* box = go->AddComponent<BoxCollider>();
    box->set_isTrigger(true);
    box->set_size(b.size);
    return go;
}

// The position is local, so parts turn and move with the gate they belong to.
GameObject* Part(const std::string& name, GameObject* parent, glm::vec3 local, glm::vec3 size,
                 const std::shared_ptr<Material>& m) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().set_localPosition(local);
    AddMesh(go, Mesh::Box(size), m);
    return go;
}

// Two posts and a banner across the top: the gate a driver aims for. Drawn
// only; a post clipped at speed should not end a drive.
void Gate(GameObject* go, glm::vec3 size, const std::shared_ptr<Material>& posts, const std::shared_ptr<Material>& banner) {
    // Measured from the middle of the box. For a gate 10 wide and 6 high the posts stand at x -5
    // and 5, and the banner, 1 high, is centred at 2.5 so that its top meets the posts' top at 3.
    float half = 0.5f * size.x, h = size.y;
    Part("PostLeft", go, {-half, 0.0f, 0.0f}, {0.5f, h, 0.5f}, posts);
    Part("PostRight", go, {half, 0.0f, 0.0f}, {0.5f, h, 0.5f}, posts);
    Part("Banner", go, {0.0f, 0.5f * h - 0.5f, 0.0f}, {size.x, 1.0f, 0.2f}, banner);
}

std::shared_ptr<Sprite> FinishLineSprite() {
    constexpr int kW = 16, kH = 2;
    std::vector<std::uint8_t> px(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Neighbouring squares alternate between light and dark, and the second row is shifted
            // by one.
            std::uint8_t v = ((x + y) % 2) ? 245 : 20;
            std::size_t i = static_cast<std::size_t>((y * kW + x) * 4);
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = 255;
        }
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromPixels(kW, kH, px);
    // Without point filtering the few pixels would blur into each other when stretched across the
    // finish.
    s->texture->filter = FilterMode::Point;
    s->rect = {0, 0, kW, kH};
    return s;
}

void Prop(const LevelProp& p, int index, GameObject* parent) {
    // Their colours are in their meshes; paint is a little glossier than wood and stone.
    static const auto plain = SceneryMaterial();
    static const auto paint = Lit(glm::vec4(1.0f), 0.35f);
    // The number is the prop's place among all props of the level, not among its kind: a rock
    // listed third ends in 3.
    std::string name = std::string(PropKindName(p.kind)) + std::to_string(index + 1);
    // The cast matters because toupper is undefined for negative char values. The name is never
    // empty here, as the number has been added.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    GameObject* go = GameObject::Create(name, parent);
    go->set_layer(LayerMask::NameToLayer("Ground"));
    const glm::vec3 s = p.box.size;
    // The pitch is applied first, about the prop's own x, and the heading after it. The minus sign
    // makes a positive pitch raise the end at local +z.
    glm::quat turn = Heading(p.box.heading) * glm::angleAxis(glm::radians(-p.pitch), glm::vec3(1, 0, 0));
    go->transform().set_rotation(turn);
    switch (p.kind) {
        case PropKind::Ramp:
        case PropKind::Plank: {
            // Placed by the middle of its underside on the ground, the low end buried.
            go->transform().set_position(Place(p.box, 0.0f) + turn * glm::vec3(0.0f, 0.5f * s.y, 0.0f) -
                                         glm::vec3(0.0f, 0.2f, 0.0f));
            // The collider and the mesh are both made from s and take the object's tilt, so they
            // have to keep the same centre.
            go->AddComponent<BoxCollider>()->set_size(s);
            AddMesh(go, p.kind == PropKind::Ramp ? RampMesh(s) : PlankMesh(s), plain);
            break;
        }
        case PropKind::Bridge: {
            go->transform().set_position(Place(p.box, 0.0f));
            auto* deck = go->AddComponent<BoxCollider>();
            // The deck's collider is 0.5 thick and centred 0.25 down, so its top lies exactly at
            // the object's origin, the placed height. s.y does not affect the collider.
            deck->set_size({s.x, 0.5f, s.z});
            deck->set_center({0.0f, -0.25f, 0.0f});
            AddMesh(go, BridgeMesh(s), plain);
            break;
        }
        case PropKind::Rock: {
            // The rock mesh sits a third in the ground; the sphere stays where it was.
            go->transform().set_position(Place(p.box, 0.25f * s.y));
            // Scaling by s means the children's numbers are shares of the rock's size; the radius
            // of 0.5 is half of it.
            go->transform().set_localScale(s);
            go->AddComponent<SphereCollider>()->set_radius(0.5f);
            // The offset of -0.25 undoes the lift of a quarter of the height: for s.y of 2 the
            // object is 0.5 up and the stone 0.5 below it, back at the placed point.
            GameObject* stone = MeshObject("Stone", go, SceneryMesh(SceneryKind::Rock, index), plain, {0.0f, -0.25f, 0.0f});
            stone->transform().set_localScale({1.1f, 1.4f, 1.1f});
            break;
        }
        case PropKind::Log: {
            // Lies along its heading's x, across the way.
            go->transform().set_position(Place(p.box, 0.5f * s.y - 0.1f));
            // Replaces the rotation set above. The capsule runs along its own y (direction 1), and
            // the quarter turn about z lays it down along x. s.y is the log's thickness and s.x
            // its length.
            go->transform().set_rotation(turn * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
            auto* c = go->AddComponent<CapsuleCollider>();
            c->set_radius(0.5f * s.y);
            c->set_height(s.x);
            c->set_direction(1);
            AddMesh(go, LogMesh(0.5f * s.y, s.x), plain);
            break;
        }
        case PropKind::Barrel: {
            // Stands upright on the ground, with s.x as its width and s.y as its height.
            go->transform().set_position(Place(p.box, 0.5f * s.y));
            auto* c = go->AddComponent<CapsuleCollider>();
            c->set_radius(0.5f * s.x);
            c->set_height(s.y);
            c->set_direction(1);
            AddMesh(go, BarrelMesh(0.5f * s.x, s.y), paint);
            break;
        }
    }
}

// The drop point, inactive; the level's own switch turns it on or removes it
// at the level's first frame.
GameObject* FallingPoint(const LevelHurdles& h, GameObject* root) {
    GameObject* point = GameObject::Create("FallingPoint", root);
    // Switched off before the spawner is added, so that the spawner is not active while its list
    // is still being filled.
    point->SetActive(false);
    point->transform().set_position(Place(h.point, h.height));
    auto* spawner = point->AddComponent<game::InstantiateRingHurdles>();
    for (HurdleKind k : h.kinds) spawner->FallingHurdles.push_back(HurdleTemplate(k));
    // Sits on the root and not on the point, since the point starts inactive and could not run a
    // switch of its own.
    auto* conditions = root->AddComponent<game::RingLevelConditions>();
    conditions->FallingPoint = point;
    conditions->IsFalling = h.falling;
    return point;
}

// Mode 3 shares the default branch with every mode other than 1 and 2.
const char* RootName(int mode) {
    switch (mode) {
        case 1: return "TrackLevel";
        case 2: return "StuntLevel";
        default: return "SplineLevel";
    }
}

// Makes the whole level under one root and returns the parts the drive needs to reach. The source
// of ground heights is chosen first, because nearly every step after it places something through
// g_ground.
LevelParts Build(const LevelData& d) {
    static const auto posts = Lit({0.92f, 0.92f, 0.88f, 1.0f});
    static const auto banner = Lit({0.95f, 0.55f, 0.10f, 1.0f}, 0.3f);
    static const auto finishBanner = Lit({0.15f, 0.55f, 0.25f, 1.0f}, 0.3f);

    std::vector<RoadSample> road;
    if (d.road) {
        road = SampleRoad(*d.road);
        // The lambda refers to the local road vector, so it must be replaced before this function
        // returns, as the end of it does.
        g_ground = [&road](float x, float z) { return RoadHeight(road, x, z); };
    } else {
        g_ground = LandscapeHeight;
    }

    LevelParts parts;
    parts.title = d.title;
    parts.routeSpeed = d.routeSpeed;
    // The file lists vehicles by number: 3 becomes "car3".
    for (int v : d.vehicles) parts.vehicles.push_back("car" + std::to_string(v));
    GameObject* root = GameObject::Create(RootName(d.mode) + std::to_string(d.number));
    // Inactive from the first moment, so nothing inside wakes before the drive switches it on.
    root->SetActive(false);
    parts.root = root;

    GameObject* start = GameObject::Create("StartPoint", root);
    start->transform().set_position(Place(d.start, 0.0f));
    start->transform().set_rotation(Heading(d.start.heading));
    parts.start = &start->transform();

    for (std::size_t i = 0; i < d.checkpoints.size(); ++i) {
        GameObject* cp = Trigger("CheckPoint" + std::to_string(i + 1), d.checkpoints[i], root);
        cp->set_tag("CheckPoint");
        GameObject* gate = GameObject::Create("Gate", cp);
        gate->transform().set_localPosition({0.0f, 0.0f, 0.0f});
        // The gate hangs under the trigger, so it is shown and hidden together with its
        // checkpoint.
        Gate(gate, d.checkpoints[i].size, posts, banner);
        // Only the first checkpoint starts active. The list keeps the file's order.
        cp->SetActive(i == 0);
        parts.checkpoints.push_back(cp);
    }

    parts.onFinish = Trigger("OnFinish", d.onFinish, root);

    GameObject* finish = Trigger("Finish", d.finish, root);
    finish->set_tag("Finish");
    // The finish starts with its trigger off and, further down, its line undrawn, while the arch
    // is already there to see. Both have to be enabled before the finish counts.
    finish->GetComponent<BoxCollider>()->set_enabled(false);
    GameObject* arch = GameObject::Create("Arch", finish);
    Gate(arch, d.finish.size, posts, finishBanner);
    GameObject* line = GameObject::Create("FinishLine", finish);
    // The origin is the box's middle, so this goes down to its bottom and 0.06 up again, which
    // keeps the line from lying in the ground's own surface. The turn after it lays the sprite
    // flat.
    line->transform().set_localPosition({0.0f, -0.5f * d.finish.size.y + 0.06f, 0.0f});
    line->transform().set_localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    auto* sprite = line->AddComponent<SpriteRenderer>();
    sprite->sprite = FinishLineSprite();
    // Fits the 16 pixels to the width of the finish: at 8 wide there are 2 pixels to a unit, and
    // the two rows make a strip 1 deep.
    sprite->pixelsPerUnit = 16.0f / d.finish.size.x;
    sprite->set_enabled(false);
    parts.finish = finish;

    for (std::size_t i = 0; i < d.water.size(); ++i) {
        const LevelBox& w = d.water[i];
        glm::vec3 surface = w.onGround ? glm::vec3(w.position.x, g_ground(w.position.x, w.position.z), w.position.z) : w.position;
        GameObject* water = BuildWaterBody("Water" + std::to_string(i + 1), surface, {w.size.x, w.size.z}, root);
        water->transform().set_rotation(Heading(w.heading));
        auto* volume = water->GetComponent<BoxCollider>();
        volume->set_size(w.size);
        // The volume's top lies 0.6 below the surface. For water 4 deep the centre is at -2.6 and
        // the volume runs from -4.6 to -0.6.
        volume->set_center({0.0f, -0.5f * w.size.y - 0.6f, 0.0f});
        parts.water.push_back(water);
    }

    for (std::size_t i = 0; i < d.props.size(); ++i) Prop(d.props[i], static_cast<int>(i), root);

    if (d.road) BuildRoad(*d.road, root);

    // Mode 3 gets no such component and leaves parts.terrainOrSea unset, while parts.onTerrain is
    // filled for every mode.
    if (d.mode != 3) {
        auto* terrain = root->AddComponent<game::LevelIsOnTerrainOrSea>();
        terrain->IsOnTerrain = d.onTerrain;
        parts.terrainOrSea = terrain;
    }
    parts.onTerrain = d.onTerrain;
    if (d.hurdles) parts.fallingPoint = FallingPoint(*d.hurdles, root);

    for (std::size_t i = 0; i < d.route.size(); ++i) {
        glm::vec3 p = d.route[i];
        // routeOnGround runs parallel to route and needs an entry for each point. Points on the
        // ground are lifted by 0.5; the others keep the file's height.
        if (d.routeOnGround[i]) p.y = g_ground(p.x, p.z) + 0.5f;
        // On a road the way between two hints follows the road's curve, not the chord across it.
        if (!road.empty() && !parts.route.empty()) {
            // back() is the previous hint, because every fill-in point is pushed before the hint
            // that follows it.
            std::size_t from = NearestSample(road, parts.route.back()), to = NearestSample(road, p);
            // Takes every fourth sample and stops short of the next hint: from 10 to 25 it adds
            // 14, 18 and 22. If the next hint is nearest to an earlier sample, nothing is added.
            for (std::size_t k = from + 4; k + 2 < to; k += 4) parts.route.push_back(road[k].centre + road[k].up * 0.5f);
        }
        parts.route.push_back(p);
    }
    // Drops the lambda while road still exists, and gives later callers the landscape again.
    g_ground = LandscapeHeight;
    return parts;
}

}  // namespace

// Finds the file, loads it, checks it and only then builds. Each failure is logged and returns
// nothing, before any object has been made.
std::optional<LevelParts> BuildLevel(int mode, int number) {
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
    // The root's name and the choice of parts come from the numbers inside the file, so a file
    // stored under another level's path must not get through.
    if (load.level->mode != mode || load.level->number != number) {
        Log::Error("level file refused: " + path.string() + " says mode " + std::to_string(load.level->mode) +
                   " level " + std::to_string(load.level->number));
        return std::nullopt;
    }
    return Build(*load.level);
}

}  // namespace scenes
