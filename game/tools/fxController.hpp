#pragma once
#include <array>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

// A keyboard viewer of prepared effects, eight effects in four intensities:
// Up and Down step the intensity, Left and Right the effect, the keypad's
// plus and minus zoom the camera between three fields of view.
class fxController : public engine::Component {
public:
    int levelFX = 0;  // 0 "Light", 1 "Medium", 2 "Heavy", 3 "VeryHeavy"
    int FX = 0;       // effect 0 .. 7
    // Four per effect in intensity order: effect f at intensity l is entry f * 4 + l.
    std::vector<engine::Ref<engine::GameObject>> fxObject;
    engine::Ref<engine::ui::Text> levelFXTxt;
    engine::Ref<engine::ui::Text> numberFXTxt;
    engine::Ref<engine::ui::Text> nameFXTxt;
    engine::Ref<engine::Camera> myCamera;

private:
    int cameraZoom = 2;
    std::array<float, 3> cameraFOV{40.0f, 50.0f, 60.0f};

public:
    static constexpr int kEffects = 8;
    static constexpr int kLevels = 4;

    void Start() override;
    void Update() override;

    void DisabledFX();
    void SetlevelFXTxt(int i, int j);
    void SetNameFXTxt(int i);

    int zoom() const { return cameraZoom; }

private:
    engine::GameObject& Entry(int i) const;
};

}  // namespace game
