#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/ui/rect.hpp"

namespace engine::ui {

// The box of a UI object, laid out in its parent's rect. Anchors are fractions
// of the parent rect; with both anchors at one point the box has a fixed size
// (sizeDelta) and sits at anchoredPosition from that point; with anchors apart
// the box stretches with the parent and sizeDelta is how much bigger than the
// anchor span it is. The pivot is the point (fraction of the box) that
// anchoredPosition places and that rotation and scale turn about.
//
// Rotation and scale live on the object's Transform
// (transform().set_localEulerAngles({0, 0, 30})). The layout writes the pivot's
// position into transform().localPosition(); code that moves the Transform
// directly moves anchoredPosition by the same amount.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& go);

    glm::vec2 anchorMin() const { return anchor_min_; }
    void set_anchorMin(glm::vec2 v) { anchor_min_ = v; }
    glm::vec2 anchorMax() const { return anchor_max_; }
    void set_anchorMax(glm::vec2 v) { anchor_max_ = v; }
    glm::vec2 pivot() const { return pivot_; }
    void set_pivot(glm::vec2 v) { pivot_ = v; }
    glm::vec2 sizeDelta() const { return size_delta_; }
    void set_sizeDelta(glm::vec2 v) { size_delta_ = v; }
    glm::vec2 anchoredPosition() const;
    void set_anchoredPosition(glm::vec2 v);

    // The corners relative to their anchors: lower-left and upper-right.
    glm::vec2 offsetMin() const;
    void set_offsetMin(glm::vec2 v);
    glm::vec2 offsetMax() const;
    void set_offsetMax(glm::vec2 v);

    // Both anchors at once, and a stretch to the whole parent (offsets zero).
    void SetAnchors(glm::vec2 min, glm::vec2 max) { anchor_min_ = min; anchor_max_ = max; }
    void StretchToParent();
    // Keeps the anchors, changes sizeDelta so the box has this size on that axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The box in its own local units, origin at the pivot (so x = -pivot.x * width).
    Rect rect() const;
    // Screen pixels, origin at the bottom-left: bottom-left, top-left, top-right,
    // bottom-right, with rotation and scale applied. All zero when not under a canvas.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    void GetWorldCorners(glm::vec3 out[4]) const;
    std::array<glm::vec3, 4> GetLocalCorners() const;

    // A scale of what is drawn, about the box's centre, that leaves where the
    // box takes fingers alone: a pressed button shrinks a little without a
    // finger near its edge slipping off it, and a panel swells in as it opens
    // while taps land where they always do. Children are drawn with it.
    float drawScale() const { return draw_scale_; }
    void set_drawScale(float s) { draw_scale_ = s; }

    // Engine use: lays the box out in the parent's rect, writes the Transform's
    // local position, returns it; and the box for that parent rect.
    glm::vec2 Resolve(const Rect& parentRect);
    Rect RectIn(const Rect& parentRect) const;
    // Set by the root canvas, whose box is the screen: layout leaves it alone.
    void SetDrivenByCanvas(glm::vec2 size);
    bool drivenByCanvas() const { return driven_; }

private:
    void AbsorbTransformMoves();

    glm::vec2 anchor_min_{0.5f, 0.5f};
    glm::vec2 anchor_max_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 size_delta_{100.0f, 100.0f};
    glm::vec2 anchored_position_{0.0f, 0.0f};
    glm::vec2 written_{0.0f};  // local position the layout last wrote
    float draw_scale_ = 1.0f;
    bool has_written_ = false;
    bool driven_ = false;
};

}  // namespace engine::ui
