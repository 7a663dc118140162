#include "game/vehicle/wheelTracks.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_texture.hpp"
#include "game/vehicle/SplatStamp.hpp"

namespace game {

using namespace engine;

void wheelTracks::Start() { SetUp(); }

// A missing reference throws: the engine logs it against this object and the
// next frame's Update tries the set-up again.
void wheelTracks::SetUp() {
    setUpFrame_ = Time::frameCount();
    _layerMask = LayerMask::GetMask("Ground");
    if (!_drawShader) throw std::runtime_error("wheelTracks: no brush shader");
    _drawMaterial = std::make_shared<Material>(_drawShader);
    GameObject* ground = _terrain.get();
    MeshRenderer* renderer = ground ? ground->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) throw std::runtime_error("wheelTracks: the ground has no mesh renderer");
    _myMaterial = renderer->material();
    // One float channel: the ground reads only red, and the brush adds only to it.
    _splatemap = std::make_shared<RenderTexture>(kMapSize, kMapSize, TextureFormat::R32F, false);
    _myMaterial->SetTexture("_Splat", _splatemap);
}

void wheelTracks::Update() {
    if (!_splatemap) {
        if (setUpFrame_ == Time::frameCount()) return;  // failed at this frame's Start: one error a frame
        SetUp();
    }
    // The brush paints on the GPU only: without one there is nothing to
    // look for the ground for, and a ray a wheel a frame is not free.
    if (!Graphics::gpuAvailable()) return;
    for (const auto& wheel : _wheel) {
        Transform* t = wheel.get();
        if (!t) continue;
        if (!Physics::Raycast(t->position(), glm::vec3(0.0f, -1.0f, 0.0f), _groundHit, kRayLength, _layerMask)) continue;
        StampSplat(*_splatemap, *_drawMaterial, _groundHit.textureCoord, _brushStrength, _brushSize);
    }
}

}  // namespace game
