#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.hpp"
#include "engine/ui/rect.hpp"

namespace engine::ui {

// Where text sits in its box: upper, middle or lower row; left, centre or right column.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

enum class FontStyle { Normal, Bold };

struct TextSettings {
    float fontSize = 14.0f;      // em size in the box's units
    float pixelsPerUnit = 1.0f;  // screen pixels per unit: glyphs are rasterised at the drawn size
    glm::vec2 box{0.0f};         // width, height; a width of 0 never wraps
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;            // break lines at spaces (or inside a word too long for a line)
    bool truncate = false;       // drop lines that do not fit the box's height
    float lineSpacing = 1.0f;
};

// One glyph placed in the box: rect in the box's units, origin at the box's
// bottom-left, y up; uv into the texture (x, y, w, h, v up).
struct PlacedGlyph {
    Rect rect;
    glm::vec4 uv{0.0f};
    const Texture* texture = nullptr;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    glm::vec2 size{0.0f};  // widest line, height of all lines
    int lines = 0;
    bool splitWord = false;  // a word too long for a line was broken inside it
};

// A TrueType font rasterised on the CPU (stb_truetype) into one glyph atlas
// texture (Alpha8: white with coverage in alpha), so text is tinted by its colour.
// Glyphs are cached per pixel size; the atlas grows when it fills up. A font
// from a file maps the file rather than reading it in.
class Font {
public:
    // nullptr, with a logged warning, when the file is missing or not a font.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& path);
    static std::shared_ptr<Font> FromBytes(std::vector<unsigned char> bytes);
    // DejaVu Sans from the system fonts, unless the game set another (Android
    // loads its font from the app's assets). nullptr when there is none.
    static std::shared_ptr<Font> Default(FontStyle style = FontStyle::Normal);
    static void SetDefault(std::shared_ptr<Font> font, FontStyle style = FontStyle::Normal);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct Glyph {
        float advance = 0.0f;  // pixels
        Rect box;              // bitmap relative to the pen on the baseline, pixels, y up
        glm::ivec4 atlasRect{0};  // x, y, w, h in atlas pixels; w == 0: nothing to draw
        int index = 0;
    };
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize) const;
    float Ascent(int pixelSize) const;   // above the baseline, pixels
    float Descent(int pixelSize) const;  // below the baseline, negative
    float LineHeight(int pixelSize) const;

    TextLayout Layout(std::string_view utf8, const TextSettings& settings);
    // Width and height the text needs with no wrapping.
    glm::vec2 Measure(std::string_view utf8, float fontSize, float pixelsPerUnit = 1.0f);

    const Texture* atlas() const { return atlas_.get(); }
    std::shared_ptr<Texture> atlasTexture() const { return atlas_; }
    // Changes when the atlas is replaced: cached layouts made before are stale.
    int generation() const { return generation_; }

    static std::u32string DecodeUtf8(std::string_view utf8);
    static int PixelSizeFor(float fontSize, float pixelsPerUnit);

private:
    struct Impl;
    // `bytes` points into what `storage` keeps alive: a copy handed over, or the file mapped.
    Font(std::shared_ptr<const void> storage, const unsigned char* bytes);
    static std::shared_ptr<Font> FromStorage(std::shared_ptr<const void> storage, const unsigned char* bytes);
    bool Grow();

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const void> storage_;
    const unsigned char* bytes_;
    std::shared_ptr<Texture> atlas_;
    std::vector<std::shared_ptr<Texture>> retired_;  // quads of this frame may still point at them
    std::uint64_t retiredInFrame_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
    int generation_ = 0;
    bool full_warned_ = false;
};

}  // namespace engine::ui
