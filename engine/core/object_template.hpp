#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// A recipe for an object hierarchy, kept outside the scene: the thing a scene
// refers to when it wants copies made later (a landscape placed when a mode
// needs it, obstacles dropped while driving). The recipe is code that builds
// the hierarchy, so every copy is complete and independent of the others.
class ObjectTemplate {
public:
    using Builder = std::function<GameObject*()>;  // builds the hierarchy in the current world, returns its root

    ObjectTemplate() = default;
    // `position` and `rotation`: the template's own pose, where a copy goes
    // when the caller gives none.
    ObjectTemplate(std::string name, Builder build, glm::vec3 position = glm::vec3(0.0f),
                   glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    const std::string& name() const { return name_; }
    glm::vec3 position() const { return position_; }
    glm::quat rotation() const { return rotation_; }
    bool empty() const { return !build_; }
    // A fresh copy where the builder put it; nullptr for an empty template.
    // The root is named after the template.
    GameObject* Build() const;

private:
    std::string name_;
    Builder build_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// A fresh copy of the template as a free (root) object of the current world,
// its root at `position` turned by `rotation`; nullptr for an empty template.
// Components added to it wake as any new object's would: at once during a
// frame, at the end of the build while a scene is being built.
GameObject* Instantiate(const ObjectTemplate& t, glm::vec3 position, glm::quat rotation);
// A copy at the template's own pose.
GameObject* Instantiate(const ObjectTemplate& t);

}  // namespace engine
