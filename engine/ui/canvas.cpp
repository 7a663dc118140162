/*
 * Works out how canvas units map to screen pixels and gives layout its root node. The scale comes
 * from the root canvas, so nested canvases share one unit size. RootNode also writes the resulting
 * size and pose back to the canvas's own object, which makes it more than a query.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Canvas::Attached() { gameObject().world().Instances<Canvas>().Add(this); }

void Canvas::Awake() { RectTransform::Of(gameObject()); }

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    // A size of zero or less has no usable ratio or logarithm, so the scale falls back to 1.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    float m = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // For a 2560x720 screen, a 1280x720 reference and match 0.5, the logs are 1 and 0, so the
    // scale is 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    const Canvas* root = Layout::RootCanvasOf(gameObject());
    if (root && root != this) return root->scaleFactor();
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constant_scale_;
    glm::vec2 screen = glm::vec2(Input::screenSize());
    return ScaleFor(screen, referenceResolution, matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const { return Layout::RootCanvasOf(gameObject()) == this; }

Canvas* Canvas::rootCanvas() { return Layout::RootCanvasOf(gameObject()); }

// Walks up from this object and takes the first canvas that overrides sorting or is a root; plain
// nested canvases on the way are skipped.
int Canvas::renderOrder() {
    for (Transform* t = &transform(); t; t = t->parent()) {
        auto* c = t->gameObject().GetComponent<Canvas>();
        if (!c) continue;
        if (c->overrideSorting || c->isRootCanvas()) return c->sortingOrder;
    }
    return sortingOrder;
}

UiNode Canvas::RootNode() {
    glm::vec2 screen = glm::vec2(Input::screenSize());
    float s = scaleFactor();
    glm::vec2 size = screen / s;

    UiNode n;
    n.rootCanvas = this;
    n.scaleFactor = s;
    // The origin is the screen's centre. A 1920x1080 screen at scale 1.5 gives 1280x720 units
    // starting at (-640, -360), which toScreen scales and then shifts to pixel (0, 0).
    n.rect = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    n.toScreen =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(screen * 0.5f, 0.0f)), glm::vec3(s, s, 1.0f));

    RectTransform::Of(gameObject()).SetDrivenByCanvas(size);
    // A top-level canvas's Transform then agrees with the screen, so world
    // positions of UI objects are screen pixels.
    Transform& t = transform();
    if (!t.parent()) {
        glm::vec3 pos(screen * 0.5f, 0.0f), scale(s, s, 1.0f);
        // Each value is written only when it differs, so repeated calls on an unchanged screen
        // leave the Transform untouched.
        if (t.localPosition() != pos) t.set_localPosition(pos);
        if (t.localScale() != scale) t.set_localScale(scale);
        if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.set_localRotation(glm::quat(1, 0, 0, 0));
    }
    return n;
}

}  // namespace engine::ui
