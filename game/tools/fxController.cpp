#include "game/tools/fxController.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/text.hpp"

namespace game {

using namespace engine;

namespace {

const char* const kLevelTexts[] = {"Level : Light", "Level : Medium", "Level : Heavy", "Level : VeryHeavy"};

template <class T>
T& Need(const Ref<T>& ref, const char* what) {
    T* p = ref.get();
    if (!p) throw std::runtime_error(std::string("fxController: no ") + what);
    return *p;
}

}  // namespace

// A missing entry throws: the engine logs it and the rest of that frame's work is skipped.
GameObject& fxController::Entry(int i) const {
    if (i < 0 || i >= static_cast<int>(fxObject.size()))
        throw std::runtime_error("fxController: no effect object " + std::to_string(i));
    return Need(fxObject[static_cast<std::size_t>(i)], "effect object");
}

void fxController::Start() {
    for (int i = 0; i < kLevels; ++i) Entry(i).SetActive(false);
    SetlevelFXTxt(levelFX, FX);
}

void fxController::Update() {
    using Input::GetKeyDown;
    if (GetKeyDown(KeyCode::UpArrow)) {
        levelFX = std::clamp(levelFX + 1, 0, kLevels - 1);
        DisabledFX();
    }
    if (GetKeyDown(KeyCode::DownArrow)) {
        levelFX = std::clamp(levelFX - 1, 0, kLevels - 1);
        DisabledFX();
    }
    if (GetKeyDown(KeyCode::LeftArrow)) {
        FX = std::clamp(FX - 1, 0, kEffects - 1);
        DisabledFX();
    }
    if (GetKeyDown(KeyCode::RightArrow)) {
        FX = std::clamp(FX + 1, 0, kEffects - 1);
        DisabledFX();
    }
    if (GetKeyDown(KeyCode::KeypadMinus)) cameraZoom = std::clamp(cameraZoom + 1, 0, 2);  // wider
    if (GetKeyDown(KeyCode::KeypadPlus)) cameraZoom = std::clamp(cameraZoom - 1, 0, 2);   // narrower

    Camera& camera = Need(myCamera, "camera");
    camera.fieldOfView += (cameraFOV[static_cast<std::size_t>(cameraZoom)] - camera.fieldOfView) * 0.2f;

    // FX is checked against a wider range than the keys allow: a value set in
    // the scene beyond the list fails on the missing entry rather than showing nothing.
    if (FX >= 0 && FX <= 9 && levelFX >= 0 && levelFX <= 3) {
        int i = FX * 4 + levelFX;
        Entry(i).SetActive(true);
        SetNameFXTxt(i);
    }
}

void fxController::DisabledFX() {
    for (int i = 0; i < kEffects * kLevels; ++i) Entry(i).SetActive(false);
    SetlevelFXTxt(levelFX, FX);
}

void fxController::SetlevelFXTxt(int i, int j) {
    if (i >= 0 && i <= 3) Need(levelFXTxt, "intensity label").set_text(kLevelTexts[i]);
    Need(numberFXTxt, "number label").set_text("No.  : " + std::to_string(j + 1) + " / 8");
}

void fxController::SetNameFXTxt(int i) { Need(nameFXTxt, "name label").set_text("Name  : " + Entry(i).name()); }

}  // namespace game
