/*
 * Drives the immediate-mode GUI through a component whose OnGUI calls a swappable function. A test
 * puts its GUI calls in that function, feeds touches in top-left pixels and runs a frame. It then
 * reads either the overlay's quads or the locals that the function wrote. Those locals are
 * captured by reference, so they have to outlive each frame that runs the function.
 */
#include <functional>

#include "engine/render/texture.hpp"
#include "engine/ui/gui.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// A component whose OnGUI runs whatever the test gives it.
struct Hud : Component {
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

struct GuiTest : UiTest {
    // Initialised after the UiTest base is built, so the object is created with the fixture's base
    // already in place.
    Hud* hud = GameObject::Create("Hud")->AddComponent<Hud>();
};

TEST_F(GuiTest, ImmediateModeQuadsComeAfterTheCanvases) {
    GameObject* canvas = MakeCanvas();
    MakeBox("Backdrop", canvas, {0, 0}, {100, 100});
    GUIStyle style;
    style.textColor = {1, 0, 0, 1};
    style.fontSize = 20;
    hud->draw = [&] {
        GUI::Box(Rect(10, 10, 200, 100));
        GUI::Label(Rect(10, 10, 200, 40), "Speed 42", style);
    };
    Frame();
    const auto& q = DrawList2D::Overlay().quads();
    ASSERT_GE(q.size(), 3u);
    // A 100x100 box centred on (640, 360) starts 50 back on both axes: (590, 310).
    EXPECT_EQ(q[0].pos[0], glm::vec2(590, 310));  // the canvas image, top-left origin
    EXPECT_EQ(q[1].pos[0], glm::vec2(10, 10));    // the box
    EXPECT_EQ(q[1].color, GUI::skin().box.background);
    if (Font::Default()) {
        // The space adds no quad, so eight characters give seven, after the canvas image and the
        // box.
        EXPECT_EQ(q.size(), 2u + 7u);  // seven glyphs of "Speed 42"
        EXPECT_EQ(q.back().color, style.textColor);
        EXPECT_GE(q.back().pos[0].y, 10.0f);
        EXPECT_LE(q.back().pos[2].y, 50.0f);
    }
}

TEST_F(GuiTest, HorizontalSliderFollowsTheFingerThatGrabbedItAndSetsChanged) {
    float value = 0.0f;
    bool changed = false;
    const Rect r(100, 100, 216, 20);  // 16-pixel thumb: 200 pixels of travel
    hud->draw = [&] {
        // Cleared on each pass, so the flag read below tells only what this slider call did.
        GUI::set_changed(false);
        value = GUI::HorizontalSlider(r, value, 0.0f, 10.0f);
        changed = GUI::changed();
    };
    Frame();  // start
    // With the value at 0 the thumb spans x 100 to 116, so 108 is its middle.
    InputFeed::TouchDown(world, 4, {108, 110});
    Frame();
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(changed);
    // 100 pixels right of the grab is half of the 200 of travel, hence 5 on a 0 to 10 range.
    InputFeed::TouchMove(world, 4, {208, 400});  // far below the rect: still held
    Frame();
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_TRUE(changed);
    InputFeed::TouchUp(world, 4, {208, 400});
    Frame();
    InputFeed::TouchDown(world, 4, {300, 400});  // a press outside does not grab it
    Frame();
    // Had the press taken hold, x 150 would give (150 - 108) / 200 * 10 = 2.1 instead of the 5
    // kept.
    InputFeed::TouchMove(world, 4, {150, 110});
    Frame();
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_FALSE(changed);
}

TEST_F(GuiTest, ToggleFlipsOnATapInsideIt) {
    bool on = false;
    bool changed = false;
    hud->draw = [&] {
        GUI::set_changed(false);
        on = GUI::Toggle(Rect(50, 50, 150, 30), on, "Sound");
        // Accumulated, since the reset above would otherwise lose a flip from an earlier pass.
        changed |= GUI::changed();
    };
    Frame();
    InputFeed::TouchDown(world, 1, {60, 60});
    Frame();
    EXPECT_FALSE(on);
    InputFeed::TouchUp(world, 1, {60, 60});
    Frame();
    EXPECT_TRUE(on);
    EXPECT_TRUE(changed);
}

TEST_F(GuiTest, DrawTextureScaleModes) {
    auto tex = std::make_shared<Texture>(200, 100);  // twice as wide as tall
    struct Case {
        ScaleMode mode;
        glm::vec4 pos;  // x, y, w, h of the drawn quad
        glm::vec4 uv;   // u, v, w, h
    } cases[] = {
        {ScaleMode::StretchToFill, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {ScaleMode::ScaleToFit, {0, 25, 100, 50}, {0, 0, 1, 1}},
        {ScaleMode::ScaleAndCrop, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        // Holds the loop's case by reference, so it must be replaced before a frame runs after the
        // loop.
        hud->draw = [&] { GUI::DrawTexture(Rect(0, 0, 100, 100), tex.get(), c.mode); };
        Frame();
        ASSERT_EQ(DrawList2D::Overlay().quads().size(), 1u);
        const Quad2D& q = DrawList2D::Overlay().quads()[0];
        EXPECT_EQ(q.texture, tex.get());
        EXPECT_EQ(q.pos[0], glm::vec2(c.pos.x, c.pos.y)) << int(c.mode);
        EXPECT_EQ(q.pos[2], glm::vec2(c.pos.x + c.pos.z, c.pos.y + c.pos.w)) << int(c.mode);
        // Positions grow downwards but v grows upwards, so the lowest v belongs to the bottom-left
        // corner, index 3.
        EXPECT_EQ(q.uv[3], glm::vec2(c.uv.x, c.uv.y)) << int(c.mode);                // bottom-left
        EXPECT_EQ(q.uv[1], glm::vec2(c.uv.x + c.uv.z, c.uv.y + c.uv.w)) << int(c.mode);  // top-right
    }
    // With an aspect given, the texture's own shape is ignored.
    hud->draw = [&] { GUI::DrawTexture(Rect(0, 0, 100, 100), tex.get(), ScaleMode::ScaleToFit, true, 0.5f); };
    Frame();
    // Aspect 0.5 fits as 50 wide by 100 tall, leaving 25 on either side.
    EXPECT_EQ(DrawList2D::Overlay().quads()[0].pos[0], glm::vec2(25, 0));
}

TEST_F(GuiTest, OutsideTheOnGuiPassNothingIsDrawn) {
    DrawList2D::Overlay().Clear();
    GUI::Box(Rect(0, 0, 10, 10));
    // With no pass running, the slider hands back the value it was given.
    EXPECT_EQ(GUI::HorizontalSlider(Rect(0, 0, 10, 10), 3.0f, 0.0f, 5.0f), 3.0f);
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());
}

}  // namespace
}  // namespace uitest
