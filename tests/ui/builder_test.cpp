// The engine's UI builder: boxes land where an editor would put them, and of
// what it puts on a box only the box's own picture and button take a finger.
#include "engine/ui/icons.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_builder.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using BuilderTest = UiTest;
namespace build = engine::ui::build;

// Screen boxes (bottom-left origin) on the 1280x720 reference canvas.
TEST_F(BuilderTest, BoxesLandWhereTheirAnchorsPivotsAndInsetsSay) {
    GameObject* canvas = build::Canvas("Canvas");
    GameObject* inset = build::Fill(canvas, "Inset", 10.0f);
    GameObject* whole = build::Fill(inset, "Whole");
    // Pinned by its top-right corner 24 units in from the canvas's.
    GameObject* corner = build::Rect(canvas, "Corner", {1, 1}, {1, 1}, {150, 60}, {-24, -24}, {1, 1});
    // Stretched across, 48 units narrower, 60 above the middle.
    GameObject* band = build::Rect(canvas, "Band", {0, 0.5f}, {1, 0.5f}, {-48, 130}, {0, 60});
    Frame();
    struct Case {
        GameObject* go;
        float x, y, w, h;
    } cases[] = {
        {inset, 10, 10, 1260, 700},
        {whole, 10, 10, 1260, 700},
        {corner, 1280 - 24 - 150, 720 - 24 - 60, 150, 60},
        {band, 24, 360 + 60 - 65, 1232, 130},
    };
    for (const Case& c : cases) {
        auto r = ScreenRectOf(*c.go);
        ASSERT_TRUE(r.has_value()) << c.go->name();
        EXPECT_NEAR(r->x, c.x, 1e-3f) << c.go->name();
        EXPECT_NEAR(r->y, c.y, 1e-3f) << c.go->name();
        EXPECT_NEAR(r->width, c.w, 1e-3f) << c.go->name();
        EXPECT_NEAR(r->height, c.h, 1e-3f) << c.go->name();
    }
}

// A canvas under another draws with its own order, as pop-ups need.
TEST_F(BuilderTest, ANestedCanvasKeepsItsOwnOrder) {
    GameObject* root = build::Canvas("Root", 5);
    GameObject* popup = build::Canvas("Popup", 30000, root);
    Frame();
    EXPECT_EQ(root->GetComponent<Canvas>()->renderOrder(), 5);
    EXPECT_EQ(popup->GetComponent<Canvas>()->renderOrder(), 30000);
}

// Words and an icon laid over a button leave the finger to the button's own
// picture; a picture made not to take taps lets them through to what is under it.
TEST_F(BuilderTest, OnlyPicturesMadeToTakeTapsTakeThem) {
    int clicks = 0;
    GameObject* canvas = build::Canvas("Canvas");
    GameObject* go = build::Rect(canvas, "Go", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    build::Image(go, {1, 1, 1, 1});
    build::Button(go, [&clicks] { ++clicks; });
    build::Text(build::Fill(go, "Text"), "GO", 30, {0, 0, 0, 1});
    build::Icon(build::Fill(go, "Icon", 10.0f), engine::ui::icons::Gas(), {0, 0, 0, 1});
    build::Image(build::Fill(canvas, "Glass"), {1, 1, 1, 0.2f}, false);
    Frame();
    EXPECT_EQ(RaycastTopmost({640, 360}), go);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    GameObject* cover = build::Fill(canvas, "Cover");
    build::Image(cover, {1, 1, 1, 0.2f});
    Frame();
    EXPECT_EQ(RaycastTopmost({640, 360}), cover);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest
