#pragma once
#include <memory>
#include <string>

#include "engine/core/text_source.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

// A label. Laid out in its box with the chosen alignment, wrapped at spaces by
// default, drawn with glyphs rasterised at the size they appear on screen.
//
// Every label of a world is drawn scale() times its fontSize: the player's
// text size. A label whose box would not hold its words that large, or only
// by breaking a word, grows only as far as the box allows, in eighths of its
// size, and never below fontSize: a larger text size never pushes words over
// what lies beside them.
//
// Disabling the Text component hides the words but keeps the object (and its
// children) as they are; DisplayedText() then reads empty, because the player
// reads nothing there. A Text fully faded out by its colour still reads its string.
class Text : public Graphic, public TextSource {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1.0f;

    Text();

    const std::string& text() const { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }

    // The font in use: the one set, else the default for fontStyle.
    std::shared_ptr<Font> font() const;
    void set_font(std::shared_ptr<Font> f) { font_ = std::move(f); }

    std::string DisplayedText() const override;

    // The current world's text size, 1 (as designed) .. 2; set clamps into it.
    static float scale();
    static void set_scale(float s);
    // The size the words were last drawn at, in canvas units (fontSize times
    // the part of the text size the box allowed).
    float drawnFontSize() const { return drawn_size_; }

    // The size the text needs unwrapped, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
    // The glyphs as last laid out (box units, origin at the box's bottom-left).
    const TextLayout& layout() const { return layout_; }

    void Populate(DrawList2D& list, const UiNode& node) override;

private:
    std::string text_;
    std::shared_ptr<Font> font_;

    // The last layout and what it was made from.
    TextLayout layout_;
    float drawn_size_ = 0.0f;
    struct Key {
        std::string text;
        const Font* font = nullptr;
        int generation = -1;
        TextSettings settings;
    } key_;
};

}  // namespace engine::ui
