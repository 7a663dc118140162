/*
 * Builds the four kinds of falling obstacle and hands each out as a reusable template. Every
 * builder goes through one helper that sets up the ground surface, mass and self-removal, then
 * adds its own collider to the same object. Barrel and crate draw on that root object, while
 * boulder and log draw on a child, so their visuals can be shifted, scaled or turned without
 * touching the physics.
 */
#include "scenes/levels/hurdles.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/levels/scenery.hpp"
#include "scenes/levels/scenery_meshes.hpp"

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/drive/DestroyFallingHurdles.hpp"
#include "packages/vehicle_physics/surfaces.hpp"

namespace scenes {

using namespace engine;

namespace {

// The body every obstacle shares; light enough that a vehicle can shove it.
GameObject* Body(const std::string& name, float mass, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 vehicle_physics::Surface surface) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<vehicle_physics::GroundSurface>()->surface = surface;
    if (mesh) {
        // The moves empty only this function's own copies; a caller's static mesh or material
        // keeps its reference for the next obstacle.
        AddMesh(go, std::move(mesh), std::move(material));
    }
    go->AddComponent<Rigidbody>()->set_mass(mass);
    go->AddComponent<game::DestroyFallingHurdles>();
    return go;
}

GameObject* Barrel() {
    static const auto paint = Lit(glm::vec4(1.0f), 0.35f);  // the colours are the mesh's
    // Made on the first build and shared by later barrels. The capsule below repeats 0.45 and 1.2,
    // so change the sizes together.
    static const auto mesh = BarrelMesh(0.45f, 1.2f);
    GameObject* go = Body("Barrel", 60.0f, mesh, paint, vehicle_physics::Surface::Road);
    auto* c = go->AddComponent<CapsuleCollider>();
    c->set_radius(0.45f);
    c->set_height(1.2f);
    c->set_direction(1);
    return go;
}

GameObject* Boulder() {
    GameObject* go = Body("Boulder", 250.0f, nullptr, nullptr, vehicle_physics::Surface::Rock);
    // The rock mesh stands on its foot; lowered so the ball of it rolls about the body's centre.
    GameObject* stone = MeshObject("Stone", go, SceneryMesh(SceneryKind::Rock, 1), SceneryMaterial(), {0.0f, -0.28f, 0.0f});
    // The scale sits on the child, so the root's sphere keeps its radius of 0.8.
    stone->transform().set_localScale({1.7f, 2.1f, 1.7f});
    go->AddComponent<SphereCollider>()->set_radius(0.8f);
    return go;
}

GameObject* Crate() {
    static const auto mesh = CrateMesh(1.1f);
    GameObject* go = Body("Crate", 40.0f, mesh, SceneryMaterial(), vehicle_physics::Surface::Wood);
    go->AddComponent<BoxCollider>()->set_size(glm::vec3(1.1f));
    return go;
}

GameObject* Log() {
    static const auto mesh = LogMesh(0.35f, 3.2f);
    // Lies along its x; the upright cylinder is laid down in a child.
    GameObject* go = Body("Log", 120.0f, nullptr, nullptr, vehicle_physics::Surface::Wood);
    GameObject* trunk = GameObject::Create("Trunk", go);
    // A quarter turn about z swings the cylinder's y axis onto x, matching the capsule's direction
    // 0 below.
    trunk->transform().set_localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    AddMesh(trunk, mesh, SceneryMaterial());
    auto* c = go->AddComponent<CapsuleCollider>();
    c->set_radius(0.35f);
    c->set_height(3.2f);
    c->set_direction(0);
    return go;
}

}  // namespace

// The first call constructs all four templates, whichever kind is asked for; the returned
// reference stays valid until program exit.
const ObjectTemplate& HurdleTemplate(HurdleKind kind) {
    static const ObjectTemplate barrel("Barrel", Barrel);
    static const ObjectTemplate boulder("Boulder", Boulder);
    static const ObjectTemplate crate("Crate", Crate);
    static const ObjectTemplate log("Log", Log);
    switch (kind) {
        case HurdleKind::Barrel: return barrel;
        case HurdleKind::Boulder: return boulder;
        case HurdleKind::Crate: return crate;
        // Leaves the switch for the final return, so a value outside these cases also yields the
        // log.
        case HurdleKind::Log: break;
    }
    return log;
}

}  // namespace scenes
