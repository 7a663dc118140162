#pragma once
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

// Which mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    explicit MeshFilter(std::shared_ptr<Mesh> mesh = nullptr) : mesh_(std::move(mesh)) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = false;
    }
    // This object's own copy, made on first access, so editing it leaves
    // other users of the shared mesh alone.
    Mesh* mesh();

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

}  // namespace engine
