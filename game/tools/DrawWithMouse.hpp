#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {
class Camera;
class Material;
class RenderTexture;
class Shader;
}  // namespace engine

namespace game {

// The track painter under the mouse (or the first finger): while the button
// is held, stamps the brush where the pointer's ray meets the object, and
// shows the splat map in the top-left corner. For tuning brushes and ground
// shaders by hand.
class DrawWithMouse : public engine::Component {
public:
    engine::Ref<engine::Camera> _camera;
    std::shared_ptr<engine::Shader> _drawShader;

private:
    std::shared_ptr<engine::RenderTexture> _splatemap;
    engine::Material* _SnowMaterial = nullptr;  // this object's renderer's own copy
    std::shared_ptr<engine::Material> _drawMaterial;
    engine::RaycastHit _hit;

public:
    float _brushSize = 0.02f;
    float _brushStrength = 0.5f;

    static constexpr int kMapSize = 1024;
    static constexpr float kPreviewSize = 256.0f;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    const std::shared_ptr<engine::RenderTexture>& splatMap() const { return _splatemap; }

private:
    void SetUp();
    std::uint64_t setUpFrame_ = ~std::uint64_t{0};  // the frame of the last try
};

}  // namespace game
