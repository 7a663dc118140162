// How widgets look as they are used: draw scales, canvas groups, panels that
// ease in, and vector shapes. Each changes drawing only, never where a finger lands.
#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/icons.hpp"
#include "engine/ui/panel_transition.hpp"
#include "engine/ui/vector_shape.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using LookTest = UiTest;

// Left, right, top and bottom (top-left origin) of everything drawn.
glm::vec4 DrawnBounds() {
    glm::vec4 b{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Quad2D& q : DrawList2D::Overlay().quads())
        for (glm::vec2 p : q.pos) {
            b.x = std::min(b.x, p.x);
            b.y = std::max(b.y, p.x);
            b.z = std::min(b.z, p.y);
            b.w = std::max(b.w, p.y);
        }
    return b;
}

// A button drawn at 0.8 while held shrinks about its centre; a finger held
// near its edge, outside the drawn box, keeps it pressed and still clicks.
TEST_F(LookTest, APressedButtonIsDrawnSmallerButKeepsItsFinger) {
    int clicks = 0;
    GameObject* canvas = MakeCanvas();
    Button* b = MakeButton("Go", canvas, {0, 0}, {200, 100}, &clicks);
    b->pressedScale = 0.8f;
    glm::vec2 nearEdge{640 + 95, 360};
    Down(nearEdge);
    EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
    EXPECT_NEAR(RectTransform::Of(b->gameObject()).drawScale(), 0.8f, 1e-6f);
    glm::vec4 drawn = DrawnBounds();
    EXPECT_NEAR(drawn.x, 640 - 80, 1e-3f);
    EXPECT_NEAR(drawn.y, 640 + 80, 1e-3f);
    EXPECT_NEAR(drawn.z, 360 - 40, 1e-3f);
    // Still pressed a frame later: shrinking did not push the finger off.
    Frame();
    EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
    Up(nearEdge);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(RectTransform::Of(b->gameObject()).drawScale(), 1.0f, 1e-6f);
    EXPECT_NEAR(DrawnBounds().x, 540, 1e-3f);
}

// Groups multiply down the tree, disabled groups count for nothing.
TEST_F(LookTest, CanvasGroupsFadeTheirWholeTree) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox("Panel", canvas, {0, 0}, {400, 400});
    GameObject* card = MakeBox("Card", panel, {0, 0}, {200, 200});
    GameObject* badge = MakeBox("Badge", card, {0, 0}, {20, 20});
    badge->GetComponent<Image>()->set_color({1, 1, 1, 0.5f});
    auto* outer = panel->AddComponent<CanvasGroup>();
    auto* inner = card->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.4f;
    struct Case {
        const char* what;
        bool innerOn;
        float panel, card, badge;
    } cases[] = {
        {"both groups", true, 0.5f, 0.2f, 0.1f},
        {"inner group off", false, 0.5f, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        inner->set_enabled(c.innerOn);
        Frame();
        const auto& q = DrawList2D::Overlay().quads();
        ASSERT_EQ(q.size(), 3u) << c.what;
        EXPECT_NEAR(q[0].color.w, c.panel, 1e-6f) << c.what;
        EXPECT_NEAR(q[1].color.w, c.card, 1e-6f) << c.what;
        EXPECT_NEAR(q[2].color.w, c.badge, 1e-6f) << c.what;
    }
}

// Shown while the game is paused, a panel still eases in, on real time;
// its button takes a tap on the first frame; shown again, it eases in again.
TEST_F(LookTest, APanelEasesInOnRealTimeAndTakesTapsAtOnce) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox("PausePanel", canvas, {0, 0}, {400, 300});
    auto* ease = panel->AddComponent<PanelTransition>();
    ease->duration = 0.15f;
    int clicks = 0;
    MakeButton("Resume", panel, {0, 0}, {100, 60}, &clicks);
    panel->SetActive(false);
    Frame();
    float scale = Time::timeScale();
    Time::set_timeScale(0.0f);

    panel->SetActive(true);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(ease->progress(), 0.0f);
    EXPECT_LT(ease->progress(), 1.0f);
    float alpha = panel->GetComponent<CanvasGroup>()->alpha;
    EXPECT_LT(alpha, 1.0f);
    EXPECT_LT(RectTransform::Of(*panel).drawScale(), 1.0f);
    EXPECT_LT(DrawList2D::Overlay().quads()[0].color.w, 1.0f);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ease->progress(), 1.0f);
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(RectTransform::Of(*panel).drawScale(), 1.0f);

    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(ease->progress(), 0.0f);
    Time::set_timeScale(scale);
}

// A shape's unit box is fitted as the largest centred square of its box and
// every edge ends in a pixel-wide fringe: a unit square drawn in a 200x100
// box covers x 590..690, y 310..410, half a pixel either way.
TEST_F(LookTest, AShapeFillsTheCentredSquareOfItsBoxWithSoftEdges) {
    auto square = std::make_shared<VectorShape>();
    square->Rect({0, 0}, {1, 1});
    auto line = std::make_shared<VectorShape>();
    line->Stroke({{0.1f, 0.5f}, {0.9f, 0.5f}}, 0.1f);
    GameObject* canvas = MakeCanvas();
    GameObject* go = GameObject::Create("Icon", canvas);
    RectTransform::Of(*go).set_sizeDelta({200, 100});
    auto* img = go->AddComponent<ShapeImage>();
    img->set_color({1, 0, 0, 0.5f});

    img->set_shape(square);
    Frame();
    glm::vec4 b = DrawnBounds();
    EXPECT_NEAR(b.x, 589.5f, 1e-3f);
    EXPECT_NEAR(b.y, 690.5f, 1e-3f);
    EXPECT_NEAR(b.z, 309.5f, 1e-3f);
    EXPECT_NEAR(b.w, 410.5f, 1e-3f);
    // Solid inside, clear at the outside of the fringe; every quad in the colour.
    bool clearEdge = false, solid = false;
    for (const Quad2D& q : DrawList2D::Overlay().quads()) {
        EXPECT_EQ(q.color, glm::vec4(1, 0, 0, 0.5f));
        for (int k = 0; k < 4; ++k) {
            if (q.uv[k].x < 0.5f) clearEdge = true;
            if (q.uv[k].x > 0.5f) solid = true;
        }
    }
    EXPECT_TRUE(clearEdge && solid);

    // A stroke a tenth of the box wide with round ends: 10 pixels tall here,
    // from 5 pixels before its first point to 5 after its last.
    img->set_shape(line);
    Frame();
    b = DrawnBounds();
    EXPECT_NEAR(b.x, 590 + 10 - 5 - 0.5f, 0.05f);
    EXPECT_NEAR(b.y, 590 + 90 + 5 + 0.5f, 0.05f);
    EXPECT_NEAR(b.w - b.z, 10 + 1, 0.05f);

    // Fully faded, or with no shape, nothing is drawn.
    img->set_alpha(0.0f);
    Frame();
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());
    img->set_alpha(1.0f);
    img->set_shape(nullptr);
    Frame();
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());
}

// Every icon stays inside its unit box and draws something.
TEST_F(LookTest, EveryIconDrawsInsideItsBox) {
    namespace icons = engine::ui::icons;
    const icons::Icon all[] = {icons::Gas(),      icons::Brake(),   icons::Handbrake(), icons::Pause(),
                               icons::Play(),     icons::Lights(),  icons::Camera(),    icons::SoundOn(),
                               icons::SoundOff(), icons::Share(),   icons::Left(),      icons::Right(),
                               icons::Back(),     icons::Steering(), icons::Spring(),   icons::Restart(),
                               icons::Home(),     icons::Next(),    icons::Star(),      icons::Gear(),
                               icons::Shield(),   icons::Bird(),    icons::Wind(),      icons::Stick(),    icons::Arrows(),    icons::Tilt(),
                               icons::Recover(),  icons::Quit(),    icons::Map(),       icons::Down()};
    GameObject* canvas = MakeCanvas();
    GameObject* go = GameObject::Create("Icon", canvas);
    RectTransform::Of(*go).set_sizeDelta({100, 100});
    auto* img = go->AddComponent<ShapeImage>();
    for (std::size_t i = 0; i < std::size(all); ++i) {
        img->set_shape(all[i]);
        Frame();
        EXPECT_FALSE(DrawList2D::Overlay().quads().empty()) << "icon " << i;
        glm::vec4 b = DrawnBounds();
        EXPECT_GE(b.x, 590 - 1.0f) << "icon " << i;
        EXPECT_LE(b.y, 690 + 1.0f) << "icon " << i;
        EXPECT_GE(b.z, 310 - 1.0f) << "icon " << i;
        EXPECT_LE(b.w, 410 + 1.0f) << "icon " << i;
    }
}

}  // namespace
}  // namespace uitest
