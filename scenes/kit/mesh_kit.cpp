/*
 * Builds coloured lit materials and mesh-drawing objects in one call each. MeshObject creates the
 * object under its parent, places it in local terms and hands the mesh and material on to AddMesh.
 */
#include "scenes/kit/mesh_kit.hpp"

#include <utility>

#include "engine/core/transform.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace scenes {

using namespace engine;

std::shared_ptr<Material> Lit(glm::vec4 colour, float gloss) {
    auto m = Material::Create("lit");
    m->set_color(colour);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// Adds a new filter and a new renderer at each call, so it is for an object that has neither yet.
void AddMesh(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    go->AddComponent<MeshFilter>(std::move(mesh));
    go->AddComponent<MeshRenderer>(std::move(material));
}

GameObject* MeshObject(const std::string& name, GameObject* parent, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material, glm::vec3 position, glm::vec3 euler) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().set_localPosition(position);
    go->transform().set_localEulerAngles(euler);
    AddMesh(go, std::move(mesh), std::move(material));
    return go;
}

}  // namespace scenes
