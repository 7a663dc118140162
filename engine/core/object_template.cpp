/*
 * Makes copies of a hierarchy by running the stored builder, then naming, detaching and posing its
 * root. Build leaves the root where the builder put it, and Instantiate adds the placement. An
 * empty template gives null silently, while a builder that returns null is logged first.
 */
#include "engine/core/object_template.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

ObjectTemplate::ObjectTemplate(std::string name, Builder build, glm::vec3 position, glm::quat rotation)
    : name_(std::move(name)), build_(std::move(build)), position_(position), rotation_(rotation) {}

GameObject* ObjectTemplate::Build() const {
    if (!build_) return nullptr;
    GameObject* root = build_();
    if (!root) {
        Log::Error("object template \"" + name_ + "\" built nothing");
        return nullptr;
    }
    root->set_name(name_);
    return root;
}

GameObject* Instantiate(const ObjectTemplate& t, glm::vec3 position, glm::quat rotation) {
    GameObject* root = t.Build();
    if (!root) return nullptr;
    // A builder that hung its root under something still hands back a free copy.
    if (root->transform().parent()) root->transform().SetParent(nullptr, false);
    // Posed after the detach, so no parent's pose takes part in the placement.
    root->transform().set_position(position);
    root->transform().set_rotation(rotation);
    return root;
}

GameObject* Instantiate(const ObjectTemplate& t) { return Instantiate(t, t.position(), t.rotation()); }

}  // namespace engine
