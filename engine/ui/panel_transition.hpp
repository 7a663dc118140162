#pragma once
#include "engine/core/component.hpp"

namespace engine::ui {

// A panel that eases in each time it is shown: over `duration` real seconds
// (it runs while the game is paused) it fades from clear and swells from
// `startScale` to full size. Only the drawing moves: the panel and its
// buttons take fingers where they stand from the first frame, so nothing
// waits for the motion. Uses (or adds) a CanvasGroup on its object.
class PanelTransition final : public Component {
public:
    float duration = 0.15f;
    float startScale = 0.96f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // 0 as the panel is shown, 1 once it is fully in.
    float progress() const { return progress_; }

private:
    void Apply();

    float progress_ = 1.0f;
};

}  // namespace engine::ui
