#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/ui/layout.hpp"

namespace engine::ui {

enum class CanvasScaleMode {
    ConstantPixelSize,   // one unit is scaleFactor pixels whatever the screen
    ScaleWithScreenSize  // units are pixels of the reference resolution
};

// The root of a screen overlay. Its box is the whole screen in canvas units;
// everything under it is laid out in those units and drawn over the 3D frame.
//
// With ScaleWithScreenSize the scale blends between matching the screen's
// width (matchWidthOrHeight 0) and its height (1) to the reference resolution,
// in log space, so a 0.5 match on a screen twice as wide and as tall as the
// reference gives 2, and on one that is only wider gives the geometric mean.
//
// Canvases draw in sortingOrder (higher on top; equal orders in creation
// order). A canvas under another canvas is part of it unless overrideSorting
// is set, when it draws with its own order (pop-ups, drop-down lists).
// Disabling the Canvas component hides its whole tree and stops its input.
class Canvas final : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    void Awake() override;

    // The scale in use for the current screen; for a nested canvas, its root's.
    float scaleFactor() const;
    // Used in ConstantPixelSize mode.
    void set_scaleFactor(float s) { constant_scale_ = s > 0.0f ? s : 1.0f; }

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The sorting order this canvas draws with (its root's unless it overrides).
    int renderOrder();

    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);

    // Engine use: the root node (the whole screen), updating this object's
    // RectTransform and, for a top-level object, its Transform to match.
    UiNode RootNode();

private:
    void Attached() override;  // joins its world's registry of canvases

    float constant_scale_ = 1.0f;
};

}  // namespace engine::ui
