#include <cmath>

#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform_utility.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using LayoutTest = UiTest;

void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max, const char* what) {
    EXPECT_NEAR(r.xMin(), min.x, 1e-3f) << what;
    EXPECT_NEAR(r.yMin(), min.y, 1e-3f) << what;
    EXPECT_NEAR(r.xMax(), max.x, 1e-3f) << what;
    EXPECT_NEAR(r.yMax(), max.y, 1e-3f) << what;
}

TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{2560, 1440}, 0.5f, 2.0f},
        {{1600, 720}, 0.0f, 1.25f},             // width matched
        {{1600, 720}, 1.0f, 1.0f},              // height matched
        {{1600, 720}, 0.5f, std::sqrt(1.25f)},  // halfway: geometric mean
        {{640, 1440}, 0.5f, 1.0f},              // half as wide, twice as tall
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {1280, 720}, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// A stretched panel with margins, a box pinned to the panel's bottom-right
// corner by its own corner, and a box hung from its top-left at the centre.
TEST_F(LayoutTest, AnchorsAndPivotsGiveKnownRectsAtTwoScreenSizes) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox("Panel", canvas, {0, 0}, {0, 0});
    RectTransform& p = RectTransform::Of(*panel);
    p.SetAnchors({0, 0}, {1, 1});
    p.set_offsetMin({10, 20});
    p.set_offsetMax({-30, -40});

    GameObject* corner = MakeBox("Corner", panel, {0, 0}, {100, 50});
    RectTransform& c = RectTransform::Of(*corner);
    c.SetAnchors({1, 0}, {1, 0});
    c.set_pivot({1, 0});
    c.set_anchoredPosition({-5, 5});

    GameObject* hung = MakeBox("Hung", panel, {0, 0}, {200, 100});
    RectTransform::Of(*hung).set_pivot({0, 1});

    struct Case {
        glm::ivec2 screen;
        glm::vec2 panelMin, panelMax, cornerMin, cornerMax, hungMin, hungMax;
    } cases[] = {
        {{1280, 720}, {10, 20}, {1250, 680}, {1145, 25}, {1245, 75}, {630, 250}, {830, 350}},
        {{2560, 1440}, {20, 40}, {2500, 1360}, {2290, 50}, {2490, 150}, {1260, 500}, {1660, 700}},
    };
    for (const Case& k : cases) {
        InputFeed::SetScreenSize(world, k.screen);
        ExpectRect(*ScreenRectOf(*panel), k.panelMin, k.panelMax, "panel");
        ExpectRect(*ScreenRectOf(*corner), k.cornerMin, k.cornerMax, "corner");
        ExpectRect(*ScreenRectOf(*hung), k.hungMin, k.hungMax, "hung");
    }
    // The panel's own rect stays in canvas units whatever the screen.
    ExpectRect(p.rect(), {-620, -330}, {620, 330}, "panel local rect");
    EXPECT_EQ(p.offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(p.offsetMax(), glm::vec2(-30, -40));
}

TEST_F(LayoutTest, WorldCornersFollowRotationAboutZ) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeBox("Bar", canvas, {0, 0}, {200, 40});
    bar->transform().set_localEulerAngles({0, 0, 90});
    auto corners = RectTransform::Of(*bar).GetWorldCorners();
    // Bottom-left, top-left, top-right, bottom-right of the box, turned a
    // quarter anticlockwise about the screen centre.
    const glm::vec2 expected[4] = {{660, 260}, {620, 260}, {620, 460}, {660, 460}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-3f) << "corner " << i;
    }
    ExpectRect(*ScreenRectOf(*bar), {620, 260}, {660, 460}, "bounds");
}

TEST_F(LayoutTest, RotatedBoxIsHitWhereItIsDrawnNotWhereItWas) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeBox("Bar", canvas, {0, 0}, {200, 40});
    bar->transform().set_localEulerAngles({0, 0, 45});
    const float d = 80.0f / std::sqrt(2.0f);  // 80 units along the bar's long axis
    struct Case {
        glm::vec2 point;
        bool hit;
    } cases[] = {
        {{640 + d, 360 + d}, true},   // along the turned bar
        {{640 - d, 360 - d}, true},
        {{640 + 80, 360}, false},     // along where it lay before turning
        {{640 + d, 360 - d}, false},  // across the bar, past its 20-unit half height
        {{640, 360}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaycastTopmost(c.point) == bar, c.hit) << c.point.x << ", " << c.point.y;
}

TEST_F(LayoutTest, UiWorldPositionIsTheScreenPositionOfThePivot) {
    InputFeed::SetScreenSize(world, {2560, 1440});
    GameObject* canvas = MakeCanvas();
    GameObject* box = MakeBox("Box", canvas, {100, 50}, {20, 20});
    (void)ScreenRectOf(*box);  // lays out
    glm::vec3 world = box->transform().position();
    EXPECT_NEAR(world.x, 1280 + 200, 1e-3f);
    EXPECT_NEAR(world.y, 720 + 100, 1e-3f);
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(world), glm::vec2(world));

    glm::vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform::Of(*box), {1490, 830},
                                                                         local));
    EXPECT_NEAR(local.x, 5.0f, 1e-3f);  // 10 pixels are 5 units at scale 2
    EXPECT_NEAR(local.y, 5.0f, 1e-3f);
}

// Code that moves a UI object through its Transform moves its anchored
// position, and the layout does not snap it back.
TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* box = MakeBox("Box", canvas, {100, 0}, {20, 20});
    RectTransform& rt = RectTransform::Of(*box);
    (void)ScreenRectOf(*box);
    box->transform().set_localPosition(box->transform().localPosition() + glm::vec3(0, 30, 0));
    EXPECT_EQ(rt.anchoredPosition(), glm::vec2(100, 30));
    Frame();
    EXPECT_NEAR(CentreOf(box).y, 360 + 30, 1e-3f);

    rt.set_anchoredPosition({-50, 0});
    Frame();
    EXPECT_NEAR(CentreOf(box).x, 640 - 50, 1e-3f);
    EXPECT_NEAR(CentreOf(box).y, 360, 1e-3f);
}

}  // namespace
}  // namespace uitest
