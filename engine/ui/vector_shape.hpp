#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/graphic.hpp"

namespace engine::ui {

// A picture made of vector parts in a unit box (x right, y up, 0..1): filled
// convex polygons and stroked lines. Drawn by a ShapeImage at any size, each
// part tessellated on screen with a one-pixel soft fringe on its outline, so
// edges stay smooth at every size without a texture of the picture.
//
// Parts that touch overlap a little (the fringes then fall on colour and do
// not show); holes are made by strokes round them rather than cut out.
class VectorShape {
public:
    struct Part {
        std::vector<glm::vec2> points;
        float width = 0.0f;  // 0: a filled convex polygon; else a stroke this wide
        bool closed = false;  // strokes: back to the first point
    };

    // A convex polygon, its corners in either winding.
    VectorShape& Fill(std::vector<glm::vec2> convex);
    VectorShape& Rect(glm::vec2 min, glm::vec2 max);
    // A box with round corners (a convex polygon).
    VectorShape& RoundRect(glm::vec2 min, glm::vec2 max, float radius);
    VectorShape& Circle(glm::vec2 centre, float radius);
    // A line through the points; round ends for open lines.
    VectorShape& Stroke(std::vector<glm::vec2> points, float width, bool closed = false);
    // An arc of a circle, angles in degrees anticlockwise from +x.
    VectorShape& Arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees, float width);
    VectorShape& Ring(glm::vec2 centre, float radius, float width);
    // The outline of RoundRect, a stroke of `width` centred on it.
    VectorShape& RoundRectOutline(glm::vec2 min, glm::vec2 max, float radius, float width);

    const std::vector<Part>& parts() const { return parts_; }

private:
    std::vector<Part> parts_;
};

// Draws a VectorShape in its colour, the unit box fitted into its own box
// (the largest centred square), tinted and faded like any graphic.
class ShapeImage : public Graphic {
public:
    const std::shared_ptr<const VectorShape>& shape() const { return shape_; }
    void set_shape(std::shared_ptr<const VectorShape> s) { shape_ = std::move(s); }

    void Populate(DrawList2D& list, const UiNode& node) override;

private:
    std::shared_ptr<const VectorShape> shape_;
};

}  // namespace engine::ui
