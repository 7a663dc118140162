#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

namespace {

struct TextScale {
    float value = 1.0f;
};

constexpr float kMaxScale = 2.0f;
// The sizes a label too big for its box steps down through: few enough that
// the glyph atlas holds each face at only a handful of sizes.
constexpr float kFitStep = 0.125f;

// Whether the words lie within the box (an edge of 0 holds anything), each
// word whole on its line.
bool Fits(const TextLayout& l, glm::vec2 box) {
    constexpr float kSlack = 0.01f;
    return !l.splitWord && (box.x <= 0.0f || l.size.x <= box.x + kSlack) &&
           (box.y <= 0.0f || l.size.y <= box.y + kSlack);
}

bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.fontSize == b.fontSize && a.pixelsPerUnit == b.pixelsPerUnit && a.box == b.box &&
           a.alignment == b.alignment && a.wrap == b.wrap && a.truncate == b.truncate &&
           a.lineSpacing == b.lineSpacing;
}

}  // namespace

Text::Text() {
    // Labels ride on buttons and panels; they should not take the finger from them.
    raycastTarget = false;
}

std::shared_ptr<Font> Text::font() const { return font_ ? font_ : Font::Default(fontStyle); }

std::string Text::DisplayedText() const { return enabled() ? text_ : std::string(); }

float Text::scale() { return CurrentState<TextScale>().value; }

void Text::set_scale(float s) {
    CurrentState<TextScale>().value = std::isfinite(s) ? std::clamp(s, 1.0f, kMaxScale) : 1.0f;
}

float Text::preferredWidth() const {
    auto f = font();
    return f ? f->Measure(text_, static_cast<float>(fontSize)).x : 0.0f;
}

float Text::preferredHeight() const {
    auto f = font();
    return f ? f->Measure(text_, static_cast<float>(fontSize)).y : 0.0f;
}

void Text::Populate(DrawList2D& list, const UiNode& node) {
    auto f = font();
    if (!f || text_.empty()) return;
    TextSettings s;
    const float base = static_cast<float>(fontSize);
    const float scale = gameObject().world().State<TextScale>().value;
    s.fontSize = base * scale;
    s.pixelsPerUnit = node.PixelsPerUnit();
    s.box = node.rect.size();
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.lineSpacing = lineSpacing;
    if (key_.text != text_ || key_.font != f.get() || key_.generation != f->generation() ||
        !SameSettings(key_.settings, s)) {
        TextSettings at = s;
        layout_ = f->Layout(text_, at);
        // Too big for its box: the largest step down that fits, else as designed.
        for (float k = scale - kFitStep; !Fits(layout_, at.box) && at.fontSize > base; k -= kFitStep) {
            at.fontSize = base * std::max(k, 1.0f);
            layout_ = f->Layout(text_, at);
        }
        drawn_size_ = at.fontSize;
        key_ = {text_, f.get(), f->generation(), s};
    }
    glm::vec4 col = DrawColor(node);
    if (col.w <= 0.0f) return;
    for (const PlacedGlyph& g : layout_.glyphs) {
        Rect r(node.rect.x + g.rect.x, node.rect.y + g.rect.y, g.rect.width, g.rect.height);
        AddLocalQuad(list, node, r, g.uv, col, g.texture);
    }
}

}  // namespace engine::ui
