/*
 * Turns TrueType outlines into textured quads. A font's bytes are handed over or mapped from a
 * file, glyphs are rasterised on first use into one atlas, and Layout breaks text into lines and
 * places a quad per visible glyph. Glyph lookups go through GetGlyph, which caches by code point
 * and pixel size and calls Grow when the atlas runs out of rows. Growing replaces the texture, so
 * uvs hold only for the atlas they were taken from; generation_ tells owners of older layouts.
 * Metrics stay in font units and are scaled for each pixel size on request.
 */
#include "engine/ui/font.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine::ui {
namespace {

constexpr int kAtlasWidth = 1024;
// Grown by doubling as glyphs need: a menu's regular text fits in 128 rows.
constexpr int kAtlasStartHeight = 128;
// Doubling from 128 reaches this in five steps (256, 512, 1024, 2048, 4096). After that Grow
// refuses, and a glyph that finds no room is cached with nothing to draw.
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into a neighbour
// Larger text is scaled up from glyphs of this size, because Layout derives its units per pixel
// from the clamped value: font size 1024 at one pixel per unit gives px = 512 and u = 2.
constexpr int kMaxPixelSize = 512;

// Coverage only: it samples as white, so filtering at glyph edges does not
// pull the text colour towards black, at a byte a texel.
std::shared_ptr<Texture> BlankAtlas(int w, int h) {
    auto t = std::make_shared<Texture>(w, h, TextureFormat::Alpha8);
    t->filter = FilterMode::Bilinear;
    return t;
}

// Stays process-wide: the default fonts are loaded once, the same for every world.
std::shared_ptr<Font>& DefaultSlot(FontStyle style) {
    static std::shared_ptr<Font> normal, bold;
    return style == FontStyle::Bold ? bold : normal;
}

// The pixel size takes the upper 32 bits and the code point the lower 32, so one character at two
// sizes makes two cache entries: 'A' (65) at 14 px is 14 * 2^32 + 65.
std::uint64_t Key(char32_t cp, int px) { return (static_cast<std::uint64_t>(px) << 32) | cp; }

}  // namespace

// Keeps the stb type out of the header. The fontinfo points into the font's bytes rather than
// copying them, so it is usable only while storage_ keeps them alive.
struct Font::Impl {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    float Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
};

Font::Font(std::shared_ptr<const void> storage, const unsigned char* bytes)
    : impl_(std::make_unique<Impl>()), storage_(std::move(storage)), bytes_(bytes) {}

// Defined here because Impl is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromStorage(std::shared_ptr<const void> storage, const unsigned char* bytes) {
    // The constructor is private, so make_shared cannot reach it. If a check below fails, dropping
    // f also drops its hold on the storage.
    std::shared_ptr<Font> f(new Font(std::move(storage), bytes));
    // Index 0 picks the first font of a collection, or the only one in a plain file; a negative
    // offset means the bytes are not a font.
    int offset = stbtt_GetFontOffsetForIndex(f->bytes_, 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->bytes_, offset)) {
        Log::Warning("font: not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    f->atlas_ = BlankAtlas(kAtlasWidth, kAtlasStartHeight);
    return f;
}

std::shared_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes) {
    if (bytes.empty()) {
        Log::Warning("font: no bytes");
        return nullptr;
    }
    auto owned = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
    // Taken before owned is moved away. Moving the shared_ptr leaves the vector where it is, so
    // the pointer stays good for as long as the font holds its storage.
    const unsigned char* data = owned->data();
    return FromStorage(std::move(owned), data);
}

// The file is mapped, not read: a font file is most of a megabyte, and text
// reads only its tables and the outlines of the glyphs it draws, so only those
// pages come into memory (and the system may drop them again).
std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& path) {
    // Not waiting on a FIFO for a writer; only a regular file is mapped.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        Log::Warning("font: cannot read " + path.string());
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // mmap rejects a length of zero, so an empty file skips the call and is told apart below by
    // its size.
    void* at = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);  // the mapping stays
    if (at == MAP_FAILED) {
        if (size == 0) Log::Warning("font: no bytes");
        else Log::Warning("font: cannot read " + path.string());
        return nullptr;
    }
    // munmap needs the length as well as the address, so the deleter carries it. The pages are
    // unmapped when the last owner of the storage goes.
    std::shared_ptr<const void> mapping(at, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    return FromStorage(std::move(mapping), static_cast<const unsigned char*>(at));
}

std::shared_ptr<Font> Font::Default(FontStyle style) {
    auto& slot = DefaultSlot(style);
    // Stays process-wide: a missing font is looked for, and logged, once.
    static bool tried[2] = {false, false};
    bool& t = tried[style == FontStyle::Bold ? 1 : 0];
    // A font put in the slot by SetDefault is returned without a search, and one set after a
    // failed search still takes effect, since tried only stops the search.
    if (!slot && !t) {
        t = true;
        const char* file = style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                                "/usr/share/fonts/dejavu/"}) {
            std::filesystem::path p = std::filesystem::path(dir) / file;
            std::error_code ec;
            // The error_code overload answers false for a path that cannot be examined instead of
            // throwing, so the search moves on to the next directory.
            if (std::filesystem::exists(p, ec)) {
                slot = FromFile(p);
                if (slot) break;
            }
        }
        if (!slot) Log::Warning(std::string("font: no default font (") + file + "); text will not be drawn");
    }
    return slot;
}

void Font::SetDefault(std::shared_ptr<Font> font, FontStyle style) { DefaultSlot(style) = std::move(font); }

int Font::PixelSizeFor(float fontSize, float pixelsPerUnit) {
    float px = std::round(fontSize * pixelsPerUnit);
    // Converting NaN or infinity to int is undefined, so they become the smallest size before the
    // cast. An ordinary case: 14 units at 1.5 pixels per unit gives 21.
    if (!std::isfinite(px)) return 1;
    return std::clamp(static_cast<int>(px), 1, kMaxPixelSize);
}

float Font::Ascent(int px) const { return impl_->ascent * impl_->Scale(px); }
float Font::Descent(int px) const { return impl_->descent * impl_->Scale(px); }
float Font::LineHeight(int px) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px);
}

float Font::Kerning(char32_t a, char32_t b, int px) const {
    int ga = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(a));
    int gb = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(b));
    return stbtt_GetGlyphKernAdvance(&impl_->info, ga, gb) * impl_->Scale(px);
}

// Doubles the atlas height, or returns false at the limit. Pixel rects survive but uvs do not: a
// glyph at row 64 of 128 has v = 0.5 before and 0.25 after, which is why generation_ must change
// here.
bool Font::Grow() {
    int h = atlas_->height();
    if (h >= kAtlasMaxHeight) return false;
    auto bigger = BlankAtlas(atlas_->width(), h * 2);
    // Rows run bottom-up, so the old atlas is the bottom half of the new one and
    // glyph pixel rects stay where they were.
    std::memcpy(bigger->mutableBytes().data(), atlas_->bytes().data(), atlas_->bytes().size());
    // Quads hold raw texture pointers, so the old atlas needs an owner until the frame ends.
    // Several growths in one frame each add an entry; GetGlyph clears them once the frame count
    // has moved on.
    retired_.push_back(atlas_);
    retiredInFrame_ = Time::frameCount();
    atlas_ = bigger;
    ++generation_;
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int px) {
    // Quads drawn with a replaced atlas are gone once its frame is over.
    if (!retired_.empty() && Time::frameCount() != retiredInFrame_) retired_.clear();
    px = std::clamp(px, 1, kMaxPixelSize);
    auto key = Key(cp, px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Glyph g;
    const stbtt_fontinfo* info = &impl_->info;
    float scale = impl_->Scale(px);
    // A character the font lacks gives index 0, the font's own missing-glyph shape, so it is
    // measured and drawn like any other.
    g.index = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, g.index, &advance, &lsb);
    g.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is in whole pixels around the baseline: y0 = -10 and y1 = 3 mean 10 rows above and 3
    // below, so h is 13 and the stored bottom is -3.
    stbtt_GetGlyphBitmapBox(info, g.index, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // stb's box has y down from the baseline.
    g.box =
        Rect(static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(w), static_cast<float>(h));

    // Blank glyphs such as spaces need no room, and one wider than the atlas could not fit on any
    // shelf, since only the height grows.
    if (w > 0 && h > 0 && w + 2 * kPadding <= atlas_->width()) {
        // Glyphs fill a shelf from left to right. With the pen at 1010 and a width of 20, 1010 +
        // 20 + 1 passes 1024, so a new shelf starts above the tallest glyph of this one.
        if (shelf_x_ + w + kPadding > atlas_->width()) {  // next shelf
            shelf_y_ += shelf_h_ + kPadding;
            shelf_x_ = kPadding;
            shelf_h_ = 0;
        }
        bool fits = true;
        // One doubling may not be enough: a shelf at row 100 and a glyph 300 high need 401 rows,
        // which takes 128 to 256 and then to 512.
        while (shelf_y_ + h + kPadding > atlas_->height()) {
            if (!Grow()) {
                fits = false;
                break;
            }
        }
        if (fits) {
            std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
            stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale, scale, g.index);
            // Fetched only after the loop above, because Grow may have put another texture in
            // atlas_.
            auto& bytes = atlas_->mutableBytes();
            int aw = atlas_->width();
            for (int row = 0; row < h; ++row) {
                int ay = shelf_y_ + (h - 1 - row);  // bitmaps are top row first
                for (int col = 0; col < w; ++col)
                    bytes[static_cast<std::size_t>(ay) * aw + shelf_x_ + col] =
                        bitmap[static_cast<std::size_t>(row) * w + col];
            }
            atlas_->Apply();
            g.atlasRect = {shelf_x_, shelf_y_, w, h};
            shelf_x_ += w + kPadding;
            shelf_h_ = std::max(shelf_h_, h);
        } else if (!full_warned_) {
            full_warned_ = true;
            Log::Warning("font: glyph atlas is full; some text will not be drawn");
        }
    }
    // Blank glyphs and those that found no room are cached too, with a zero atlasRect, so they
    // still advance the pen and are not tried again. The returned reference survives later
    // insertions, as unordered_map does not move its elements when it rehashes.
    return glyphs_.emplace(key, g).first->second;
}

std::u32string Font::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
        // lead. E2 82 AC is three bytes long and decodes to U+20AC.
        int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) {  // broken byte: show a replacement, go on
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips only the lead byte, so what follows is decoded afresh: E2 followed by "AB"
            // gives one replacement, then A and B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

namespace {

struct Line {
    std::size_t begin, end;  // into the decoded text
    float width;             // pixels, trailing spaces left out
};

}  // namespace

// Rasterises the glyphs, splits the text into lines measured in atlas pixels, then places quads
// from the top line down in box units. Empty text, a font size that is not positive, or truncation
// that drops every line gives a layout without glyphs.
TextLayout Font::Layout(std::string_view utf8, const TextSettings& st) {
    TextLayout out;
    std::u32string text = DecodeUtf8(utf8);
    int px = PixelSizeFor(st.fontSize, st.pixelsPerUnit);
    // Units per atlas pixel: the text keeps its size in units exactly, whatever
    // rounding the pixel size took.
    float u = st.fontSize > 0.0f ? st.fontSize / static_cast<float>(px) : 0.0f;
    if (text.empty() || u <= 0.0f) return out;

    // Rasterise everything first: the atlas may grow, and uvs must be taken
    // against the atlas the quads will use.
    for (char32_t c : text)
        if (c != U'\n') GetGlyph(c, px);

    // The first character of a line gets no kerning, since its neighbour is on another line. The
    // placing loop below follows the same rule; if the two differ, measured widths no longer match
    // what is drawn.
    auto advance = [&](std::size_t i, std::size_t lineBegin) {
        float a = GetGlyph(text[i], px).advance;
        if (i > lineBegin) a += Kerning(text[i - 1], text[i], px);
        return a;
    };
    // Trailing spaces are left out so that centred and right-aligned lines sit by their visible
    // characters.
    auto widthOf = [&](std::size_t b, std::size_t e) {
        while (e > b && text[e - 1] == U' ') --e;
        float w = 0.0f;
        for (std::size_t i = b; i < e; ++i) w += advance(i, b);
        return w;
    };

    // The limit is in atlas pixels, like the advances: a 200-unit box with u = 0.5 allows 400.
    // Zero means no wrapping.
    const float maxWidth = st.wrap && st.box.x > 0.0f ? st.box.x / u : 0.0f;
    std::vector<Line> lines;
    std::size_t paraBegin = 0;
    // The test is <= so that a final newline still yields an empty last line: "A\\n" makes two
    // lines.
    while (paraBegin <= text.size()) {
        std::size_t paraEnd = text.find(U'\n', paraBegin);
        if (paraEnd == std::u32string::npos) paraEnd = text.size();
        std::size_t b = paraBegin;
        if (b == paraEnd) lines.push_back({b, b, 0.0f});
        while (b < paraEnd) {
            if (maxWidth <= 0.0f) {
                lines.push_back({b, paraEnd, widthOf(b, paraEnd)});
                break;
            }
            float w = 0.0f;
            std::size_t end = b, lastSpace = std::u32string::npos;
            for (std::size_t j = b; j < paraEnd; ++j) {
                float nw = w + advance(j, b);
                // j > b puts at least one character on each line, so the loop moves on even in a
                // box narrower than a glyph. Spaces may overhang, as widthOf ignores them at the
                // end.
                if (nw > maxWidth && j > b && text[j] != U' ') break;
                w = nw;
                end = j + 1;
                if (text[j] == U' ') lastSpace = j;
            }
            if (end >= paraEnd) {
                lines.push_back({b, paraEnd, widthOf(b, paraEnd)});
                break;
            }
            // At 10 px a character and a limit of 40, "aa bb" overflows at the last b, so the line
            // ends before the space and the next starts after it. A space at the line's very start
            // does not count, as breaking there would leave an empty line.
            if (lastSpace != std::u32string::npos && lastSpace > b) {
                lines.push_back({b, lastSpace, widthOf(b, lastSpace)});
                b = lastSpace + 1;
            } else {
                lines.push_back({b, end, widthOf(b, end)});  // a word longer than the line
                out.splitWord = true;
                b = end;
            }
            while (b < paraEnd && text[b] == U' ') ++b;
        }
        paraBegin = paraEnd + 1;
    }

    const float ascent = Ascent(px) * u, descent = Descent(px) * u;
    const float lineAdvance = LineHeight(px) * u * st.lineSpacing;
    // The first line needs ascent minus descent, each further one a line advance: with 16 and 18
    // in a box 40 high, 16 and 34 fit but 52 does not, so two lines stay. The 0.01 absorbs float
    // rounding.
    if (st.truncate && st.box.y > 0.0f) {
        std::size_t fit = 0;
        while (fit < lines.size() && (ascent - descent) + fit * lineAdvance <= st.box.y + 0.01f) ++fit;
        lines.resize(fit);
    }
    out.lines = static_cast<int>(lines.size());
    if (lines.empty()) return out;

    float textHeight = (ascent - descent) + (lines.size() - 1) * lineAdvance;
    float widest = 0.0f;
    for (auto& l : lines) widest = std::max(widest, l.width * u);
    out.size = {widest, textHeight};

    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so row
    // 1, column 2.
    int a = static_cast<int>(st.alignment);
    int row = a / 3, col = a % 3;
    // y runs up, so this is the top edge of the text block. A middle block 40 high in a box of 100
    // has its top at 70 and its bottom at 30; a lower one ends at 0.
    float top = row == 0 ? st.box.y : row == 1 ? (st.box.y + textHeight) * 0.5f : textHeight;
    float baseline = top - ascent;
    // The glyphs were cached above, so the GetGlyph calls below only look them up and the atlas
    // cannot change between quads.
    const Texture* tex = atlas_.get();
    float aw = static_cast<float>(atlas_->width()), ah = static_cast<float>(atlas_->height());
    for (auto& l : lines) {
        float lw = l.width * u;
        float x = col == 0 ? 0.0f : col == 1 ? (st.box.x - lw) * 0.5f : st.box.x - lw;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            if (i > l.begin) x += Kerning(text[i - 1], text[i], px) * u;
            const Glyph& g = GetGlyph(text[i], px);
            if (g.atlasRect.z > 0) {
                PlacedGlyph pg;
                pg.rect = Rect(x + g.box.x * u, baseline + g.box.y * u, g.box.width * u, g.box.height * u);
                pg.uv = {g.atlasRect.x / aw, g.atlasRect.y / ah, g.atlasRect.z / aw, g.atlasRect.w / ah};
                pg.texture = tex;
                out.glyphs.push_back(pg);
            }
            x += g.advance * u;
        }
        baseline -= lineAdvance;
    }
    return out;
}

// Newlines still start new lines. As this runs a full layout, it also puts the glyphs into the
// atlas at this pixel size.
glm::vec2 Font::Measure(std::string_view utf8, float fontSize, float pixelsPerUnit) {
    TextSettings s;
    s.fontSize = fontSize;
    s.pixelsPerUnit = pixelsPerUnit;
    s.wrap = false;
    return Layout(utf8, s).size;
}

}  // namespace engine::ui
