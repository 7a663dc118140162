#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/ui/font.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

namespace fs = std::filesystem;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontFileTest : UiTest {
    fs::path dir = fs::temp_directory_path() / ("bt-font-" + std::to_string(::getpid()));
    void SetUp() override {
        if (!fs::exists(kDejaVu)) GTEST_SKIP() << "no DejaVu Sans on this machine";
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

TEST_F(FontFileTest, WhatIsNoFontGivesNone) {
    ASSERT_EQ(::mkfifo((dir / "pipe.ttf").c_str(), 0600), 0);  // not waited on for a writer
    const fs::path cases[] = {dir / "missing.ttf", Write("empty.ttf", ""), Write("text.ttf", "not a font at all"),
                              dir, dir / "pipe.ttf"};
    for (const fs::path& p : cases) EXPECT_EQ(Font::FromFile(p), nullptr) << p;
}

// The file is read where it lies: the font from the file and the font from
// its bytes measure and draw every glyph alike, long after loading.
TEST_F(FontFileTest, AFontFromItsFileIsTheFontFromItsBytes) {
    std::ifstream in(kDejaVu, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fromBytes = Font::FromBytes(std::move(bytes));
    auto fromFile = Font::FromFile(kDejaVu);
    ASSERT_NE(fromBytes, nullptr);
    ASSERT_NE(fromFile, nullptr);
    for (char32_t c : U"Ag@é") {
        if (c == 0) continue;
        const Font::Glyph& a = fromBytes->GetGlyph(c, 40);
        const Font::Glyph& b = fromFile->GetGlyph(c, 40);
        EXPECT_GT(b.advance, 0.0f);
        EXPECT_EQ(a.advance, b.advance);
        EXPECT_EQ(a.atlasRect, b.atlasRect);
    }
    EXPECT_EQ(fromBytes->atlas()->bytes(), fromFile->atlas()->bytes());
    EXPECT_EQ(fromBytes->Kerning(U'A', U'V', 40), fromFile->Kerning(U'A', U'V', 40));
}

// The atlas grows as glyphs need: glyphs already placed keep their pixels and
// places, and the replaced atlas lives to the end of its frame, no longer.
TEST_F(FontFileTest, AGrownAtlasKeepsItsGlyphsAndDropsTheOldOneAfterItsFrame) {
    auto font = Font::FromFile(kDejaVu);
    ASSERT_NE(font, nullptr);
    Frame();
    const Font::Glyph first = font->GetGlyph(U'W', 60);
    ASSERT_GT(first.atlasRect.z, 0);
    auto ink = [&](const Texture& atlas) {
        std::vector<float> out;
        for (int y = 0; y < first.atlasRect.w; ++y)
            for (int x = 0; x < first.atlasRect.z; ++x)
                out.push_back(atlas.GetPixel(first.atlasRect.x + x, first.atlasRect.y + y).w);
        return out;
    };
    const std::vector<float> before = ink(*font->atlas());
    std::weak_ptr<Texture> old = font->atlasTexture();
    const int generation = font->generation();
    for (int px = 61; font->generation() == generation && px < 200; ++px) font->GetGlyph(U'W', px);
    ASSERT_NE(font->generation(), generation) << "the atlas never grew";
    EXPECT_GT(font->atlas()->height(), old.lock()->height());
    EXPECT_FALSE(old.expired());  // this frame's quads may still sample it
    EXPECT_EQ(font->GetGlyph(U'W', 60).atlasRect, first.atlasRect);
    EXPECT_EQ(ink(*font->atlas()), before);
    Frame();
    font->GetGlyph(U'x', 20);
    EXPECT_TRUE(old.expired());
}

}  // namespace
}  // namespace uitest
