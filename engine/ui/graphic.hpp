#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect.hpp"

namespace engine {
class DrawList2D;
class Texture;
}  // namespace engine

namespace engine::ui {

class Canvas;
class RectTransform;

// Anything a canvas draws. It fills its object's RectTransform box; the event
// system hits it there when raycastTarget is on, whatever its colour (a fully
// transparent image still catches the finger: that is how invisible click
// areas are made).
//
// The colour drawn is color() times a tint that buttons set for their
// pressed/disabled looks, times an alpha that toggles use for their checkmark.
class Graphic : public Component {
public:
    bool raycastTarget = true;

    void Awake() override;

    glm::vec4 color() const { return color_; }
    void set_color(glm::vec4 c) { color_ = c; }
    void set_alpha(float a) { color_.w = a; }

    glm::vec4 tintColor() const { return tint_; }
    void SetTintColor(glm::vec4 c) { tint_ = c; }
    float canvasAlpha() const { return canvas_alpha_; }
    void SetCanvasAlpha(float a) { canvas_alpha_ = a; }
    glm::vec4 drawColor() const { return color_ * tint_ * glm::vec4(1, 1, 1, canvas_alpha_); }
    // drawColor with the alpha of the canvas groups over the node.
    glm::vec4 DrawColor(const UiNode& node) const { return drawColor() * glm::vec4(1, 1, 1, node.alpha); }

    RectTransform& rectTransform();
    Canvas* canvas() const;  // the nearest canvas above

    // Engine use: the quads for this graphic, given where it is.
    virtual void Populate(DrawList2D& list, const UiNode& node) = 0;
    // Whether a screen point hits it; by default anywhere in its box.
    virtual bool Raycast(glm::vec2 screenPoint, const UiNode& node) const;

protected:
    // One quad of a local rect with a texture rect (uv x, y, w, h, v up).
    static void AddLocalQuad(DrawList2D& list, const UiNode& node, const Rect& local, glm::vec4 uv,
                             glm::vec4 color, const Texture* texture);

private:
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    float canvas_alpha_ = 1.0f;
};

}  // namespace engine::ui
