#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// Fixture for tests that need a real font. Skipping in SetUp keeps the test body from running, so
// the bodies can use Font::Default() without checking it.
struct TextTest : UiTest {
    void SetUp() override {
        if (!Font::Default()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    }
    // Makes a new canvas on every call, so a test that calls it repeatedly has to destroy the
    // earlier canvas or both labels are drawn.
    Text* MakeText(const std::string& s, glm::vec2 size, TextAnchor alignment = TextAnchor::UpperLeft) {
        GameObject* canvas = MakeCanvas();
        GameObject* go = GameObject::Create("Timer", canvas);
        RectTransform::Of(*go).set_sizeDelta(size);
        auto* t = go->AddComponent<Text>();
        t->set_text(s);
        t->fontSize = 24;
        t->alignment = alignment;
        return t;
    }
    // The overlay's glyph quads (those sampling the font atlas), as top-left screen boxes.
    std::vector<Rect> GlyphQuads() const {
        std::vector<Rect> out;
        const Texture* atlas = Font::Default()->atlas();
        for (const Quad2D& q : DrawList2D::Overlay().quads()) {
            if (q.texture != atlas) continue;
            // Takes the extremes of all four corners, so the result does not depend on the order
            // in which a quad lists them.
            glm::vec2 lo = glm::min(glm::min(q.pos[0], q.pos[1]), glm::min(q.pos[2], q.pos[3]));
            glm::vec2 hi = glm::max(glm::max(q.pos[0], q.pos[1]), glm::max(q.pos[2], q.pos[3]));
            out.push_back(Rect::MinMax(lo, hi));
        }
        return out;
    }
};

TEST_F(TextTest, LabelIsDrawnAsOneGlyphQuadPerVisibleCharacterInsideItsBox) {
    Text* t = MakeText("Go 90s", {300, 60});
    Frame();
    auto quads = GlyphQuads();
    EXPECT_EQ(quads.size(), 5u);  // the space has nothing to draw
    // The box spans x 490..790 and, top-left origin, y 330..390.
    for (const Rect& r : quads) {
        EXPECT_GT(r.width, 0.0f);
        EXPECT_GE(r.xMin(), 490.0f);
        EXPECT_LE(r.xMax(), 790.0f);
        EXPECT_GE(r.yMin(), 330.0f);
        EXPECT_LE(r.yMax(), 390.0f);
    }
    EXPECT_EQ(t->DisplayedText(), "Go 90s");
    // The atlas really holds coverage for the glyphs it hands out.
    const Texture* atlas = Font::Default()->atlas();
    bool inked = false;
    // Stops at the first byte above half coverage; one is enough to show that glyphs were
    // rasterised into the atlas.
    for (std::size_t i = 0; i < atlas->bytes().size() && !inked; ++i) inked = atlas->bytes()[i] > 128;
    EXPECT_TRUE(inked);
}

TEST_F(TextTest, DisabledTextDrawsNothingAndReadsEmptyButItsObjectStaysActive) {
    Text* t = MakeText("12:00", {300, 60});
    t->set_enabled(false);
    Frame();
    EXPECT_TRUE(GlyphQuads().empty());
    // DisplayedText reports what is on screen, while text() keeps the stored string, so enabling
    // the component again brings the label back.
    EXPECT_EQ(t->DisplayedText(), "");
    EXPECT_TRUE(t->gameObject().activeInHierarchy());
    EXPECT_EQ(t->text(), "12:00");
    t->set_enabled(true);
    Frame();
    EXPECT_EQ(GlyphQuads().size(), 5u);
}

TEST_F(TextTest, AlignmentPutsTheTextAgainstTheChosenEdges) {
    struct Case {
        TextAnchor anchor;
        bool left, right, top, bottom;  // which box edges the ink hugs (within a few pixels)
    } cases[] = {
        {TextAnchor::UpperLeft, true, false, true, false},
        {TextAnchor::MiddleCenter, false, false, false, false},
        {TextAnchor::LowerRight, false, true, false, true},
    };
    // The limits leave a few pixels because ink does not start exactly at the edge of the box. A
    // middle-centred label must miss all four limits, and its ink must also be centred on x 640.
    for (const Case& c : cases) {
        Text* t = MakeText("Hill", {400, 200}, c.anchor);
        Frame();
        auto quads = GlyphQuads();
        ASSERT_FALSE(quads.empty());
        float lo = 1e9f, hi = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const Rect& r : quads) {
            lo = std::min(lo, r.xMin());
            hi = std::max(hi, r.xMax());
            top = std::min(top, r.yMin());
            bottom = std::max(bottom, r.yMax());
        }
        // Box: x 440..840, y 260..460 from the top.
        EXPECT_EQ(lo - 440.0f < 6.0f, c.left) << int(c.anchor);
        EXPECT_EQ(840.0f - hi < 6.0f, c.right) << int(c.anchor);
        EXPECT_EQ(top - 260.0f < 8.0f, c.top) << int(c.anchor);
        EXPECT_EQ(460.0f - bottom < 8.0f, c.bottom) << int(c.anchor);
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR((lo + hi) * 0.5f, 640.0f, 3.0f);
        }
        // The text's parent is the canvas MakeText made. Without removing it, this label's quads
        // would be mixed into the next case's bounds.
        Destroy(&t->transform().parent()->gameObject());
        Frame();
    }
}

TEST_F(TextTest, LongTextWrapsAtSpacesWithinTheBoxWidth) {
    Text* t = MakeText("Mud slows the truck down a lot", {150, 300});
    Frame();
    // Only a minimum, since the exact number of lines depends on the font. The box spans x
    // 565..715, 75 pixels either side of 640.
    EXPECT_GE(t->layout().lines, 3);
    for (const Rect& r : GlyphQuads()) {
        EXPECT_GE(r.xMin(), 565.0f);
        EXPECT_LE(r.xMax(), 715.0f);
    }
    t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    Frame();
    EXPECT_EQ(t->layout().lines, 1);
    // The single line is wider than the box, which shows the text stopped wrapping rather than
    // happening to fit.
    EXPECT_GT(t->preferredWidth(), 150.0f);
}

// Glyphs are rasterised at their size on screen: a screen twice as big gets
// glyph bitmaps twice as big, not small ones stretched.
TEST_F(TextTest, GlyphsAreRasterisedAtTheirScreenSize) {
    MakeText("W", {200, 100});
    auto inkWidth = [] {
        const Texture* atlas = Font::Default()->atlas();
        for (const Quad2D& q : DrawList2D::Overlay().quads())
            if (q.texture == atlas) return (q.uv[1].x - q.uv[0].x) * atlas->width();
        return 0.0f;
    };
    Frame();
    auto small = GlyphQuads();
    float smallInk = inkWidth();
    InputFeed::SetScreenSize(world, {2560, 1440});
    Frame();
    auto big = GlyphQuads();
    ASSERT_EQ(small.size(), 1u);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_NEAR(big[0].width, small[0].width * 2.0f, 1.0f);
    EXPECT_NEAR(inkWidth(), smallInk * 2.0f, 2.0f);
    EXPECT_NEAR(inkWidth(), big[0].width, 0.01f);  // one texel per pixel
}

// The player's text size scales every label of the world. A label with room
// grows by it; one whose box holds it only a little larger grows as far as the
// box allows, in eighths; two words wrap at their space rather than spill out,
// and a word is never broken to fit. Every word stays in its box.
TEST_F(TextTest, TextSizeScalesLabelsAsFarAsTheirBoxesAllow) {
    const float base = 24.0f;
    // One line of DejaVu Sans is 1.164 em tall: this box holds it up to 1.3 times.
    const float tightHeight = std::ceil(base * 1.164f * 1.3f);
    const float twoWords = Font::Default()->Measure("Mountain Bus", base).x;
    const float oneWord = Font::Default()->Measure("Hatchback", base).x;
    struct Label {
        const char* text;
        glm::vec2 box;
    };
    const Label labels[] = {
        {"HH", {400, 200}},                      // room for any size
        {"HH", {400, tightHeight}},              // room for a little more
        {"Mountain Bus", {twoWords * 1.05f, 200}},  // a second line, not a wider one
        {"Hatchback", {oneWord * 1.05f, 200}},      // no second line for one word
    };
    struct Case {
        float scale;
        float drawn[4];  // each label's size, as a part of its own
        int lines[4];
    } cases[] = {
        {1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1, 1, 1, 1}},
        {1.25f, {1.25f, 1.25f, 1.25f, 1.0f}, {1, 1, 2, 1}},
        {1.5f, {1.5f, 1.25f, 1.5f, 1.0f}, {1, 1, 2, 1}},
    };
    float inkAtOne = 0.0f;  // the roomy label's ink, top to bottom, at 100%
    for (const Case& c : cases) {
        Text::set_scale(c.scale);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << c.scale * 100 << "% " << labels[i].text << " in "
                                            << labels[i].box.x << "x" << labels[i].box.y);
            Text* t = MakeText(labels[i].text, labels[i].box, TextAnchor::MiddleCenter);
            t->fontSize = static_cast<int>(base);
            Frame();
            EXPECT_FLOAT_EQ(t->drawnFontSize(), base * c.drawn[i]);
            EXPECT_EQ(t->layout().lines, c.lines[i]);
            auto quads = GlyphQuads();
            ASSERT_FALSE(quads.empty());
            float top = 1e9f, bottom = -1e9f;
            glm::vec2 lo = 0.5f * (glm::vec2(1280, 720) - labels[i].box), hi = lo + labels[i].box;
            for (const Rect& r : quads) {
                top = std::min(top, r.yMin());
                bottom = std::max(bottom, r.yMax());
                EXPECT_GE(r.xMin(), lo.x - 1.0f);
                EXPECT_LE(r.xMax(), hi.x + 1.0f);
                EXPECT_GE(r.yMin(), lo.y - 1.0f);
                EXPECT_LE(r.yMax(), hi.y + 1.0f);
            }
            // On screen, not only in the number: the capitals' height grows with the size.
            if (i == 0) {
                if (c.scale == 1.0f) inkAtOne = bottom - top;
                EXPECT_NEAR(bottom - top, inkAtOne * c.scale, 1.0f);
            }
            Destroy(&t->transform().parent()->gameObject());
            Frame();
        }
    }
    Text::set_scale(1.0f);
}

TEST(TextScale, IsKeptBetweenAsDesignedAndTwice) {
    World world;
    for (auto [set, kept] : {std::pair{3.0f, 2.0f}, {0.5f, 1.0f}, {std::nanf(""), 1.0f}, {1.25f, 1.25f}}) {
        Text::set_scale(set);
        EXPECT_EQ(Text::scale(), kept) << set;
    }
}

// Needs no font, so it runs outside the fixture. C3 A9 is the two-byte form of U+00E9; a lead byte
// with nothing after it becomes one U+FFFD.
TEST(FontText, BrokenUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(Font::DecodeUtf8("a\xC3\xA9z"), U"a\u00E9z");
    EXPECT_EQ(Font::DecodeUtf8("a\xC3"), U"a\uFFFD");
    // FF never occurs in valid UTF-8, and the b after it must survive. The literal is split
    // because b is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(Font::DecodeUtf8("\xFF" "b"), U"\uFFFDb");
}

}  // namespace
}  // namespace uitest
