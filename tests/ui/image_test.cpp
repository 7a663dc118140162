/*
 * Sets up images on a canvas, runs a frame and reads the overlay's quads to check their shape,
 * texture coordinates, sharing and order. Boxes are placed from the screen centre, (640, 360),
 * while quads are in top-left-origin pixels, so expected edges are the centre plus or minus half
 * the size. Quads are read only after Frame(), which lays out and draws the current settings.
 */
#include <algorithm>

#include "engine/render/texture.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using ImageTest = UiTest;

// Top-left-origin x range and uv x range of the one quad drawn.
struct Drawn {
    float x0, x1, u0, u1;
};

// EXPECT is used because gtest's fatal ASSERT can't be used in a function that returns a value.
// The early return then keeps an empty list from being indexed, and the caller's comparisons run
// against zeros.
Drawn OnlyQuad() {
    const auto& q = DrawList2D::Overlay().quads();
    EXPECT_EQ(q.size(), 1u);
    if (q.empty()) return {};
    return {q[0].pos[0].x, q[0].pos[1].x, q[0].uv[0].x, q[0].uv[1].x};
}

// A 200x100 box at the screen centre (x 540..740) showing the right half of
// a 200x100 texture: a square sprite.
TEST_F(ImageTest, SpriteFillAndAspectShapeTheQuad) {
    auto tex = std::make_shared<Texture>(200, 100);
    auto sprite = Sprite::Create(tex, {100, 0, 100, 100});
    // With the aspect kept, the square sprite is 100 wide in the 200-wide box, so it spans 590 to
    // 690. A quarter fill is 50 units wide and covers a quarter of the sprite's own u range: 0.5 +
    // 0.25 * 0.5 = 0.625 from the left, 1 - 0.125 = 0.875 from the right.
    struct Case {
        const char* what;
        bool preserveAspect;
        Image::Type type;
        float fill;
        int origin;
        Drawn expected;
    } cases[] = {
        {"simple", false, Image::Type::Simple, 1.0f, 0, {540, 740, 0.5f, 1.0f}},
        {"aspect kept", true, Image::Type::Simple, 1.0f, 0, {590, 690, 0.5f, 1.0f}},
        {"quarter from left", false, Image::Type::Filled, 0.25f, 0, {540, 590, 0.5f, 0.625f}},
        {"quarter from right", false, Image::Type::Filled, 0.25f, 1, {690, 740, 0.875f, 1.0f}},
    };
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeBox("Fuel", canvas, {0, 0}, {200, 100});
    auto* img = go->GetComponent<Image>();
    img->set_sprite(sprite);
    for (const Case& c : cases) {
        // One image serves all cases, so each round sets all four properties; one left out would
        // carry over from the case before.
        img->preserveAspect = c.preserveAspect;
        img->type = c.type;
        img->set_fillAmount(c.fill);
        img->fillOrigin = c.origin;
        Frame();
        Drawn d = OnlyQuad();
        EXPECT_NEAR(d.x0, c.expected.x0, 1e-3f) << c.what;
        EXPECT_NEAR(d.x1, c.expected.x1, 1e-3f) << c.what;
        EXPECT_NEAR(d.u0, c.expected.u0, 1e-5f) << c.what;
        EXPECT_NEAR(d.u1, c.expected.u1, 1e-5f) << c.what;
        EXPECT_EQ(DrawList2D::Overlay().quads()[0].texture, tex.get()) << c.what;
    }
}

// A 40x40 texture with 10-texel corners at 2 texels a unit: 5-unit corners
// that stay 5 units whatever the box, until the box is too small for two of
// them and they shrink alike; the middle's uv is the texture's middle.
TEST_F(ImageTest, SlicedImageKeepsItsCornersAndStretchesTheMiddle) {
    auto tex = std::make_shared<Texture>(40, 40);
    auto sprite = Sprite::Whole(tex);
    // Left, right, top and bottom are all 10 texels, which at 2 texels a unit makes the 5-unit
    // corners expected below.
    sprite->border = {10, 10, 10, 10};
    struct Case {
        const char* what;
        glm::vec2 size;
        float corner;  // expected drawn corner, units
    } cases[] = {
        {"wide box", {200, 100}, 5},
        {"tall box", {30, 300}, 5},
        {"box as small as two corners", {10, 10}, 5},
        {"box smaller than two corners", {6, 40}, 3},
    };
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeBox("Panel", canvas, {0, 0}, {1, 1});
    auto* img = go->GetComponent<Image>();
    img->set_sprite(sprite);
    img->type = Image::Type::Sliced;
    img->borderPixelsPerUnit = 2.0f;
    for (const Case& c : cases) {
        // The box starts at 1x1 and takes its real size here, so each case also checks that the
        // slices are worked out anew after a resize.
        RectTransform::Of(*go).set_sizeDelta(c.size);
        Frame();
        const auto& quads = DrawList2D::Overlay().quads();
        // Columns or rows of no width are left out.
        float left = 640 - 0.5f * c.size.x;
        // The middle column exists only if the box is wider than its two corners. The 10x10 box
        // gives 2 x 2 = 4 quads, the 6x40 box 2 x 3 = 6, as its height still has room for a
        // middle, and the larger boxes 9.
        std::size_t columns = c.size.x > 2 * c.corner ? 3 : 2, rows = c.size.y > 10 ? 3 : 2;
        ASSERT_EQ(quads.size(), columns * rows) << c.what;
        // The first quad is the bottom-left corner (screen y grows down).
        const Quad2D& corner = quads[0];
        EXPECT_NEAR(corner.pos[0].x, left, 1e-3f) << c.what;
        EXPECT_NEAR(corner.pos[1].x - corner.pos[0].x, c.corner, 1e-3f) << c.what;
        EXPECT_NEAR(corner.pos[3].y, 360 + 0.5f * c.size.y, 1e-3f) << c.what;
        // 10 of 40 texels. This holds for the 3-unit corner too: a shrunken corner squeezes its
        // whole border rather than cutting it off.
        EXPECT_NEAR(corner.uv[1].x, 0.25f, 1e-5f) << c.what;
        EXPECT_NEAR(corner.uv[3].y, 0.0f, 1e-5f) << c.what;
        if (columns == 3 && rows == 3) {
            // Index 4 is the centre of nine whether the slices run by row or by column.
            const Quad2D& middle = quads[4];
            EXPECT_NEAR(middle.pos[1].x - middle.pos[0].x, c.size.x - 2 * c.corner, 1e-3f) << c.what;
            EXPECT_NEAR(middle.uv[0].x, 0.25f, 1e-5f) << c.what;
            EXPECT_NEAR(middle.uv[1].x, 0.75f, 1e-5f) << c.what;
        }
        float right = 0;
        for (const Quad2D& q : quads) right = std::max(right, q.pos[1].x);
        // Together with the left edge checked above, this shows that the slices span the whole box
        // and don't spill over, even when the corners shrink.
        EXPECT_NEAR(right, 640 + 0.5f * c.size.x, 1e-3f) << c.what;
    }
}

// Every rounded image draws from the one small shared box, whatever its size.
TEST_F(ImageTest, RoundedImagesShareOneSmallBox) {
    GameObject* canvas = MakeCanvas();
    auto* big = MakeBox("Card", canvas, {0, 0}, {900, 600})->GetComponent<Image>();
    auto* small = MakeBox("Badge", canvas, {0, 0}, {40, 20})->GetComponent<Image>();
    big->SetRounded(24);
    small->SetRounded(8);
    // The radii differ, 24 and 8, yet both images must point to the very same sprite, so a radius
    // can't be baked into the texture.
    EXPECT_EQ(big->sprite(), small->sprite());
    const Texture& tex = *big->sprite()->texture;
    EXPECT_LE(tex.width() * tex.height(), 128 * 128);
    // Opaque middle, clear corner.
    EXPECT_NEAR(tex.GetPixel(tex.width() / 2, tex.height() / 2).w, 1.0f, 1e-3f);
    EXPECT_NEAR(tex.GetPixel(0, 0).w, 0.0f, 1e-3f);
    Frame();
    for (const Quad2D& q : DrawList2D::Overlay().quads()) EXPECT_EQ(q.texture, &tex);
}

TEST_F(ImageTest, InvisibleImageDrawsNothingButStillCatchesTheFinger) {
    int clicks = 0;
    GameObject* canvas = MakeCanvas();
    Button* b = MakeButton("HiddenArea", canvas, {0, 0}, {100, 100}, &clicks);
    // Only the alpha is 0; raycastTarget is left alone, which is why the tap below still lands.
    b->gameObject().GetComponent<Image>()->set_color({1, 1, 1, 0});
    Frame();
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImageTest, DrawOrderIsParentsFirstThenSiblingsInOrder) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox("Panel", canvas, {0, 0}, {400, 400});
    // A gets a child before B is made, so the test can tell depth-first order, where A1 comes
    // before B, from drawing level by level.
    GameObject* a = MakeBox("A", panel, {-50, 0}, {10, 10});
    MakeBox("A1", a, {0, 0}, {4, 4});
    MakeBox("B", panel, {50, 0}, {10, 10});
    GameObject* over = MakeCanvas("Over", 1);
    MakeBox("Top", over, {0, 0}, {20, 20});
    // The red channel numbers each image by its expected place in the draw order, from 0.1 for the
    // panel to 0.5 for the box on the upper canvas.
    panel->GetComponent<Image>()->set_color({0.1f, 0, 0, 1});
    a->GetComponent<Image>()->set_color({0.2f, 0, 0, 1});
    a->transform().children()[0]->gameObject().GetComponent<Image>()->set_color({0.3f, 0, 0, 1});
    // Children are kept in the order they were made, so index 1 is B.
    panel->transform().children()[1]->gameObject().GetComponent<Image>()->set_color({0.4f, 0, 0, 1});
    over->transform().children()[0]->gameObject().GetComponent<Image>()->set_color({0.5f, 0, 0, 1});
    Frame();
    const auto& q = DrawList2D::Overlay().quads();
    ASSERT_EQ(q.size(), 5u);
    // The quad at index i must carry red 0.1 * (i + 1); the float comparison allows for the
    // rounding in that product.
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(q[i].color.x, 0.1f * (i + 1)) << i;
}

}  // namespace
}  // namespace uitest
