#include "engine/ui/panel_transition.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void PanelTransition::Awake() {
    if (!gameObject().GetComponent<CanvasGroup>()) gameObject().AddComponent<CanvasGroup>();
}

void PanelTransition::OnEnable() {
    progress_ = 0.0f;
    Apply();
}

void PanelTransition::Update() {
    if (progress_ >= 1.0f) return;
    progress_ = duration > 0.0f ? std::min(1.0f, progress_ + Time::unscaledDeltaTime() / duration) : 1.0f;
    Apply();
}

void PanelTransition::OnDisable() {
    progress_ = 1.0f;
    Apply();
}

void PanelTransition::Apply() {
    // Out-cubic: quick to show, settling gently.
    float u = 1.0f - progress_;
    float e = 1.0f - u * u * u;
    if (auto* group = gameObject().GetComponent<CanvasGroup>()) group->alpha = e;
    // Looked up, not added: this also runs as the object is torn down.
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->set_drawScale(startScale + (1.0f - startScale) * e);
}

}  // namespace engine::ui
