#pragma once
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

class Material;

// Marks its object as the scene's ground, so code that shades the ground
// reaches it and its material without a scene reference. The object draws
// through its MeshRenderer as any mesh does.
class Terrain final : public Component {
public:
    // The MeshRenderer's own copy of its material (made on first call, so
    // changes reach this ground only); nullptr without a renderer.
    Material* material();

    // The first active, enabled terrain of the current world; nullptr when none.
    static Terrain* activeTerrain();

private:
    void Attached() override;
};

}  // namespace engine
