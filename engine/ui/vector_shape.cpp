#include "engine/ui/vector_shape.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/input/input.hpp"
#include "engine/render/draw2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/layout.hpp"

namespace engine::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Points along a circle's arc; enough that the chords stay within a tenth of
// a pixel of the circle up to 400 pixels across.
std::vector<glm::vec2> ArcPoints(glm::vec2 c, float r, float from, float to, int minSegments = 8) {
    float sweep = to - from;
    int n = std::max(minSegments, static_cast<int>(std::ceil(std::fabs(sweep) / 360.0f * 64.0f)));
    std::vector<glm::vec2> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        float a = (from + sweep * static_cast<float>(i) / static_cast<float>(n)) * kPi / 180.0f;
        pts.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// A white texture whose two texels are clear and opaque: sampled across a
// fringe quad from its outer edge (u = 0.25) to its inner one (0.75) it
// ramps coverage from 0 to 1; everything inside samples the opaque texel.
const Texture* Ramp() {
    static std::shared_ptr<Texture> ramp = [] {
        auto t = std::make_shared<Texture>(2, 1);
        t->SetPixel(0, 0, {1, 1, 1, 0});
        t->SetPixel(1, 0, {1, 1, 1, 1});
        return t;
    }();
    return ramp.get();
}
constexpr float kClear = 0.25f, kSolid = 0.75f;

struct Tessellator {
    DrawList2D& list;
    glm::vec4 color;

    void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float ua, float ub, float uc, float ud) {
        Quad2D q;
        q.pos[0] = a;
        q.pos[1] = b;
        q.pos[2] = c;
        q.pos[3] = d;
        q.uv[0] = {ua, 0.5f};
        q.uv[1] = {ub, 0.5f};
        q.uv[2] = {uc, 0.5f};
        q.uv[3] = {ud, 0.5f};
        q.color = color;
        q.texture = Ramp();
        list.Add(q);
    }
    void Solid(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) { Quad(a, b, c, d, kSolid, kSolid, kSolid, kSolid); }
    // The fringe from the edge a-b (solid) out to c-d (clear), c beside b.
    void Fringe(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) { Quad(a, b, c, d, kSolid, kSolid, kClear, kClear); }

    // A convex polygon in screen pixels: the fan inset by half a pixel, the
    // fringe from there to half a pixel outside.
    void FillConvex(const std::vector<glm::vec2>& p) {
        std::size_t n = p.size();
        if (n < 3) return;
        float area = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec2 &a = p[i], &b = p[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        if (std::fabs(area) < 1e-6f) return;
        float side = area > 0.0f ? 1.0f : -1.0f;
        std::vector<glm::vec2> inner(n), outer(n);
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec2 m = Miter(Normal(p[(i + n - 1) % n], p[i]) * side, Normal(p[i], p[(i + 1) % n]) * side);
            inner[i] = p[i] - 0.5f * m;
            outer[i] = p[i] + 0.5f * m;
        }
        // Two fan triangles a quad: (0, i, i+1) and (0, i+1, i+2).
        for (std::size_t i = 1; i + 1 < n; i += 2) {
            std::size_t j = std::min(i + 2, n - 1);
            Solid(inner[0], inner[i], inner[i + 1], inner[j]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = (i + 1) % n;
            Fringe(inner[i], inner[j], outer[j], outer[i]);
        }
    }

    // A line of `width` pixels through p: a solid core and a fringe either side.
    void StrokeLine(const std::vector<glm::vec2>& p, float width, bool closed) {
        std::size_t n = p.size();
        if (n < 2) return;
        float half = 0.5f * width;
        // Thinner than a pixel: fainter rather than thinner.
        float core = std::max(half - 0.5f, 0.0f);
        std::vector<glm::vec2> m(n);
        for (std::size_t i = 0; i < n; ++i) {
            bool first = i == 0, last = i + 1 == n;
            glm::vec2 before = first ? (closed ? Normal(p[n - 1], p[0]) : Normal(p[0], p[1])) : Normal(p[i - 1], p[i]);
            glm::vec2 after = last ? (closed ? Normal(p[n - 1], p[0]) : Normal(p[n - 2], p[n - 1])) : Normal(p[i], p[i + 1]);
            m[i] = Miter(before, after);
        }
        std::size_t segments = closed ? n : n - 1;
        for (std::size_t s = 0; s < segments; ++s) {
            std::size_t i = s, j = (s + 1) % n;
            glm::vec2 li = p[i] + m[i] * core, lj = p[j] + m[j] * core;
            glm::vec2 ri = p[i] - m[i] * core, rj = p[j] - m[j] * core;
            Solid(li, lj, rj, ri);
            Fringe(li, lj, lj + m[j] * (half + 0.5f - core), li + m[i] * (half + 0.5f - core));
            Fringe(ri, rj, rj - m[j] * (half + 0.5f - core), ri - m[i] * (half + 0.5f - core));
        }
    }

    static glm::vec2 Normal(glm::vec2 a, glm::vec2 b) {
        glm::vec2 d = b - a;
        float len = glm::length(d);
        if (len < 1e-6f) return {0, 0};
        d /= len;
        return {d.y, -d.x};
    }
    // The offset direction at a corner between edges with these normals,
    // long enough that both edges move by one; capped at sharp corners.
    static glm::vec2 Miter(glm::vec2 n1, glm::vec2 n2) {
        if (n1 == glm::vec2(0)) n1 = n2;
        if (n2 == glm::vec2(0)) n2 = n1;
        glm::vec2 m = n1 + n2;
        float len = glm::length(m);
        if (len < 1e-4f) return n1;
        m /= len;
        float cosHalf = glm::dot(m, n1);
        return m / std::max(cosHalf, 0.35f);
    }
};

}  // namespace

VectorShape& VectorShape::Fill(std::vector<glm::vec2> convex) {
    parts_.push_back({std::move(convex), 0.0f, true});
    return *this;
}

VectorShape& VectorShape::Rect(glm::vec2 lo, glm::vec2 hi) { return Fill({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}); }

namespace {
std::vector<glm::vec2> RoundRectPoints(glm::vec2 lo, glm::vec2 hi, float radius) {
    float r = std::clamp(radius, 0.0f, 0.5f * std::min(hi.x - lo.x, hi.y - lo.y));
    if (r <= 0.0f) return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    std::vector<glm::vec2> pts;
    const glm::vec2 centres[] = {{hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
    for (int k = 0; k < 4; ++k) {
        auto arc = ArcPoints(centres[k], r, -90.0f + 90.0f * static_cast<float>(k), 90.0f * static_cast<float>(k), 4);
        pts.insert(pts.end(), arc.begin(), arc.end());
    }
    return pts;
}
}  // namespace

VectorShape& VectorShape::RoundRect(glm::vec2 lo, glm::vec2 hi, float radius) {
    return Fill(RoundRectPoints(lo, hi, radius));
}

VectorShape& VectorShape::RoundRectOutline(glm::vec2 lo, glm::vec2 hi, float radius, float width) {
    parts_.push_back({RoundRectPoints(lo, hi, radius), width, true});
    return *this;
}

VectorShape& VectorShape::Circle(glm::vec2 c, float r) {
    auto pts = ArcPoints(c, r, 0.0f, 360.0f, 24);
    pts.pop_back();  // the last is the first again
    return Fill(std::move(pts));
}

VectorShape& VectorShape::Stroke(std::vector<glm::vec2> points, float width, bool closed) {
    if (!closed && points.size() >= 2) {
        Circle(points.front(), 0.5f * width);
        Circle(points.back(), 0.5f * width);
    }
    parts_.push_back({std::move(points), width, closed});
    return *this;
}

VectorShape& VectorShape::Arc(glm::vec2 c, float r, float from, float to, float width) {
    return Stroke(ArcPoints(c, r, from, to), width);
}

VectorShape& VectorShape::Ring(glm::vec2 c, float r, float width) {
    auto pts = ArcPoints(c, r, 0.0f, 360.0f, 24);
    pts.pop_back();
    parts_.push_back({std::move(pts), width, true});
    return *this;
}

void ShapeImage::Populate(DrawList2D& list, const UiNode& node) {
    glm::vec4 col = DrawColor(node);
    if (!shape_ || col.w <= 0.0f) return;
    const engine::ui::Rect& r = node.rect;
    float side = std::min(r.width, r.height);
    if (side <= 0.0f) return;
    glm::vec2 origin{r.x + 0.5f * (r.width - side), r.y + 0.5f * (r.height - side)};
    // The unit box to screen pixels, top-left origin as the overlay wants.
    float h = static_cast<float>(Input::screenSize().y);
    auto toScreen = [&](glm::vec2 u) {
        glm::vec2 s = node.ToScreen(origin + u * side);
        return glm::vec2(s.x, h - s.y);
    };
    float pixels = side * node.PixelsPerUnit();
    Tessellator t{list, col};
    std::vector<glm::vec2> pts;
    for (const VectorShape::Part& part : shape_->parts()) {
        pts.clear();
        for (glm::vec2 u : part.points) pts.push_back(toScreen(u));
        if (part.width <= 0.0f)
            t.FillConvex(pts);
        else
            t.StrokeLine(pts, part.width * pixels, part.closed);
    }
}

}  // namespace engine::ui
