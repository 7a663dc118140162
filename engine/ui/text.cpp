/*
 * Lays out a string in the object's box and emits one textured quad per glyph. Populate gathers
 * the settings, reuses the stored layout while its key still matches, then places the glyphs
 * relative to the box.
 */
#include "engine/ui/text.hpp"

#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

namespace {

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
    s.fontSize = static_cast<float>(fontSize);
    s.pixelsPerUnit = node.PixelsPerUnit();
    s.box = node.rect.size();
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.lineSpacing = lineSpacing;
    // The layout is redone only when the string, font, font generation or a setting differs. The
    // box's size is in the key but its position is not, so a label that merely moves keeps its
    // layout.
    if (key_.text != text_ || key_.font != f.get() || key_.generation != f->generation() ||
        !SameSettings(key_.settings, s)) {
        layout_ = f->Layout(text_, s);
        key_ = {text_, f.get(), f->generation(), s};
    }
    glm::vec4 col = DrawColor(node);
    // Tested after the layout step, so layout() is refreshed even for a fully faded label that
    // draws nothing.
    if (col.w <= 0.0f) return;
    for (const PlacedGlyph& g : layout_.glyphs) {
        // Glyph rectangles count from the box's corner: a glyph at x = 5 in a box at x = -50 is
        // drawn at -45.
        Rect r(node.rect.x + g.rect.x, node.rect.y + g.rect.y, g.rect.width, g.rect.height);
        AddLocalQuad(list, node, r, g.uv, col, g.texture);
    }
}

}  // namespace engine::ui
