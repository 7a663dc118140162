#pragma once
#include "engine/core/component.hpp"

namespace engine::ui {

// Fades everything drawn in its object's tree together: each graphic's colour
// is multiplied by the alphas of the groups above it. It changes drawing
// only: a faded-out element still takes fingers where it stands.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
};

}  // namespace engine::ui
