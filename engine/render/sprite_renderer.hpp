#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class Material;
struct Sprite;

// A sprite as a quad in the world: in the object's xy plane, or turned to face
// the camera. pixelsPerUnit sprite pixels make one world unit; the pivot sits
// on the object's position. Drawn with the transparent objects.
class SpriteRenderer final : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
    bool faceCamera = false;
    float pixelsPerUnit = 100.0f;
    int sortingOrder = 0;                // higher draws later among equals
    std::shared_ptr<Material> material;  // nullptr: the default sprite material

    glm::vec2 size() const;  // in world units, before the object's scale
    Bounds bounds() const;   // world space (as if facing along the object's z)

    static std::shared_ptr<Material> DefaultMaterial();

private:
    void Attached() override;
};

}  // namespace engine
