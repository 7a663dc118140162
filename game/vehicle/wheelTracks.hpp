#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {
class GameObject;
class Material;
class RenderTexture;
class Shader;
class Transform;
}  // namespace engine

namespace game {

// Leaves the wheels' tracks in soft ground: each frame every wheel looks one
// unit straight down at the "Ground" layer, and where it meets the ground a
// brush is stamped into a splat map that the ground's material samples as
// "_Splat". Tracks stay for the life of the scene. Without a GPU (headless)
// nothing is painted, so no ray is cast either.
class wheelTracks : public engine::Component {
public:
    std::shared_ptr<engine::Shader> _drawShader;  // the brush

private:
    std::shared_ptr<engine::RenderTexture> _splatemap;
    engine::Material* _myMaterial = nullptr;  // the ground renderer's own copy
    std::shared_ptr<engine::Material> _drawMaterial;

public:
    engine::Ref<engine::GameObject> _terrain;
    std::vector<engine::Ref<engine::Transform>> _wheel;  // normally the wheel centres

private:
    engine::RaycastHit _groundHit;
    int _layerMask = 0;

public:
    float _brushSize = 0.004f;  // in uv of the ground
    float _brushStrength = 0.25f;

    static constexpr int kMapSize = 1024;
    static constexpr float kRayLength = 1.0f;

    void Start() override;
    void Update() override;

    const std::shared_ptr<engine::RenderTexture>& splatMap() const { return _splatemap; }
    const engine::RaycastHit& groundHit() const { return _groundHit; }

private:
    void SetUp();
    std::uint64_t setUpFrame_ = ~std::uint64_t{0};  // the frame of the last try
};

}  // namespace game
