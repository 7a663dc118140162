#include "game/tools/DrawWithMouse.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/gui.hpp"
#include "game/vehicle/SplatStamp.hpp"

namespace game {

using namespace engine;

void DrawWithMouse::Start() { SetUp(); }

// A missing reference throws: the engine logs it and the next frame tries again.
void DrawWithMouse::SetUp() {
    setUpFrame_ = Time::frameCount();
    if (!_drawShader) throw std::runtime_error("DrawWithMouse: no brush shader");
    _drawMaterial = std::make_shared<Material>(_drawShader);
    _drawMaterial->SetVector("_color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    auto* renderer = gameObject().GetComponent<MeshRenderer>();
    if (!renderer) throw std::runtime_error("DrawWithMouse: no mesh renderer on this object");
    _SnowMaterial = renderer->material();
    // One float channel: the ground reads only red, and the brush adds only to it.
    _splatemap = std::make_shared<RenderTexture>(kMapSize, kMapSize, TextureFormat::R32F, false);
    _SnowMaterial->SetTexture("_Splat", _splatemap);
}

void DrawWithMouse::Update() {
    if (!_splatemap) {
        if (setUpFrame_ == Time::frameCount()) return;  // failed at this frame's Start: one error a frame
        SetUp();
    }
    if (!Input::GetMouseButton(0)) return;
    Camera* camera = _camera.get();
    if (!camera) throw std::runtime_error("DrawWithMouse: no camera");
    if (!Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), _hit)) return;
    StampSplat(*_splatemap, *_drawMaterial, _hit.textureCoord, _brushStrength, _brushSize);
}

void DrawWithMouse::OnGUI() {
    if (!_splatemap) return;
    ui::GUI::DrawTexture(ui::Rect(0.0f, 0.0f, kPreviewSize, kPreviewSize), _splatemap.get(), ui::ScaleMode::ScaleToFit,
                         false, 1.0f);
}

}  // namespace game
