#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/event_trigger.hpp"
#include "engine/ui/execute_events.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using EventsTest = UiTest;

// A small button drawn over a big one at the screen centre. The buttons count
// into the stack's own fields, so it is built in place and never copied.
struct Stack {
    explicit Stack(UiTest& t) {
        GameObject* canvas = t.MakeCanvas();
        back = t.MakeButton("Back", canvas, {0, 0}, {400, 400}, &backClicks);
        front = t.MakeButton("Front", canvas, {0, 0}, {100, 100}, &frontClicks);
    }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    int backClicks = 0, frontClicks = 0;
    Button* back = nullptr;
    Button* front = nullptr;
};

TEST_F(EventsTest, ClickReachesOnlyTheTopmostTarget) {
    Stack s(*this);
    Tap({640, 360});
    EXPECT_EQ(s.frontClicks, 1);
    EXPECT_EQ(s.backClicks, 0);
    Tap({640 + 150, 360});  // only the big one is there
    EXPECT_EQ(s.frontClicks, 1);
    EXPECT_EQ(s.backClicks, 1);
}

// What a tap on the centre reaches when the front button is taken out of play
// in different ways: an inactive object is not there at all; a greyed-out
// button still covers what is under it; a graphic that takes no raycasts lets
// the finger through.
TEST_F(EventsTest, HiddenOrGreyedOutFrontButtonTakesNoClick) {
    struct Case {
        const char* what;
        void (*apply)(Button*);
        int front, back;
    } cases[] = {
        {"as built", [](Button*) {}, 1, 0},
        {"object inactive", [](Button* b) { b->gameObject().SetActive(false); }, 0, 1},
        {"parent inactive",
         [](Button* b) {
             GameObject* holder = GameObject::Create("Holder", &b->transform().parent()->gameObject());
             b->transform().SetParent(&holder->transform(), false);
             holder->SetActive(false);
         },
         0, 1},
        {"not interactable", [](Button* b) { b->set_interactable(false); }, 0, 0},
        {"no raycast target", [](Button* b) { b->gameObject().GetComponent<Image>()->raycastTarget = false; },
         0, 1},
    };
    for (const Case& c : cases) {
        Stack s(*this);
        c.apply(s.front);
        Tap({640, 360});
        EXPECT_EQ(s.frontClicks, c.front) << c.what;
        EXPECT_EQ(s.backClicks, c.back) << c.what;
        Destroy(&s.back->transform().parent()->gameObject());
        Frame();
    }
}

TEST_F(EventsTest, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
    int high = 0, low = 0;
    GameObject* top = MakeCanvas("Top", 5);
    MakeButton("High", top, {0, 0}, {100, 100}, &high);
    GameObject* bottom = MakeCanvas("Bottom", 0);
    MakeButton("Low", bottom, {0, 0}, {100, 100}, &low);
    Tap({640, 360});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    auto hits = RaycastAll({640, 360});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "High");
    EXPECT_EQ(hits[1].gameObject->name(), "Low");
}

TEST_F(EventsTest, ClickNeedsDownAndUpOnTheSameObject) {
    int left = 0, right = 0;
    GameObject* canvas = MakeCanvas();
    MakeButton("Left", canvas, {-200, 0}, {100, 100}, &left);
    MakeButton("Right", canvas, {200, 0}, {100, 100}, &right);
    Down({440, 360});
    MoveTo({840, 360});
    Up({840, 360});
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
}

TEST_F(EventsTest, SeveralFingersEachClickTheirOwnTarget) {
    int left = 0, right = 0;
    GameObject* canvas = MakeCanvas();
    MakeButton("Left", canvas, {-200, 0}, {100, 100}, &left);
    MakeButton("Right", canvas, {200, 0}, {100, 100}, &right);
    InputFeed::TouchDown(world, 1, ToTopLeft({440, 360}));
    InputFeed::TouchDown(world, 2, ToTopLeft({840, 360}));
    Frame();
    EXPECT_TRUE(events.IsPointerOverGameObject(1));
    EXPECT_TRUE(events.IsPointerOverGameObject(2));
    InputFeed::TouchUp(world, 2, ToTopLeft({840, 360}));
    Frame();
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);  // finger 1 is still down
    InputFeed::TouchUp(world, 1, ToTopLeft({440, 360}));
    Frame();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST_F(EventsTest, ClickOnALabelBubblesUpToItsButton) {
    int clicks = 0;
    GameObject* canvas = MakeCanvas();
    Button* b = MakeButton("Play", canvas, {0, 0}, {200, 80}, &clicks);
    GameObject* icon = MakeBox("Icon", &b->gameObject(), {0, 0}, {40, 40});
    Tap({640, 360});
    EXPECT_EQ(RaycastTopmost({640, 360}), icon);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, TriggerEntriesRunInTheOrderTheyWereAppended) {
    GameObject* canvas = MakeCanvas();
    GameObject* box = MakeBox("Wheel", canvas, {0, 0}, {200, 200});
    auto* trigger = box->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    auto note = [&log](const char* s) { return [&log, s](PointerEventData&) { log.push_back(s); }; };
    trigger->Add(EventTriggerType::PointerDown, note("down1"));
    trigger->Add(EventTriggerType::PointerClick, note("click"));
    // An entry appended from a callback takes part from the next event on.
    trigger->Add(EventTriggerType::PointerDown, [&log, trigger, note](PointerEventData&) {
        log.push_back("down2");
        if (trigger->triggers.size() == 4) trigger->Add(EventTriggerType::PointerDown, note("down3"));
    });
    trigger->Add(EventTriggerType::PointerUp, note("up"));

    Tap({640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"down1", "down2", "up", "click"}));
    log.clear();
    Tap({640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"down1", "down2", "down3", "up", "click"}));
}

TEST_F(EventsTest, DragEntriesSeePositionAndDelta) {
    GameObject* canvas = MakeCanvas();
    GameObject* wheel = MakeBox("Wheel", canvas, {0, 0}, {300, 300});
    auto* trigger = wheel->AddComponent<EventTrigger>();
    std::vector<std::string> kinds;
    glm::vec2 moved{0.0f}, last{0.0f};
    trigger->Add(EventTriggerType::BeginDrag, [&](PointerEventData&) { kinds.push_back("begin"); });
    trigger->Add(EventTriggerType::Drag, [&](PointerEventData& d) {
        kinds.push_back("drag");
        moved += d.delta;
        last = d.position;
    });
    trigger->Add(EventTriggerType::EndDrag, [&](PointerEventData&) { kinds.push_back("end"); });
    trigger->Add(EventTriggerType::PointerClick, [&](PointerEventData&) { kinds.push_back("click"); });

    Down({640, 360});
    MoveTo({644, 360});  // inside the drag threshold: nothing yet
    EXPECT_TRUE(kinds.empty());
    MoveTo({670, 380});
    MoveTo({700, 400});
    Up({700, 400});
    EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "drag", "drag", "click", "end"}));
    // The first drag carries what moved since the last frame, not since the press.
    EXPECT_EQ(moved, glm::vec2(56, 40));
    EXPECT_EQ(last, glm::vec2(700, 400));
}

// A component that implements the handler interfaces itself, as a steering
// wheel would; the press goes to it even when a child is hit.
struct Wheel : Component, IPointerDownHandler, IPointerUpHandler {
    int downs = 0, ups = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
};

TEST_F(EventsTest, HandlerInterfacesAreFoundOnTheHitObjectOrItsParents) {
    GameObject* canvas = MakeCanvas();
    GameObject* wheelGo = MakeBox("Wheel", canvas, {0, 0}, {300, 300});
    auto* wheel = wheelGo->AddComponent<Wheel>();
    MakeBox("Spoke", wheelGo, {0, 0}, {40, 200});
    Down({640, 360});
    EXPECT_EQ(wheel->downs, 1);
    EXPECT_EQ(events.GetPointer(1)->pointerPress.get(), wheelGo);
    Up({640, 360});
    EXPECT_EQ(wheel->ups, 1);
    // A disabled handler is as good as absent.
    wheel->set_enabled(false);
    Tap({640, 360});
    EXPECT_EQ(wheel->downs, 1);
}

TEST_F(EventsTest, AFaultInOneHandlerIsLoggedAndTheOthersStillRun) {
    struct Case {
        std::function<void()> fault;
        const char* logged;
    };
    for (const Case& c : {Case{[] { throw std::runtime_error("boom"); }, "Box failed: boom"},
                          Case{[] { throw 42; }, "Box failed: an exception that is not"}}) {
        SCOPED_TRACE(c.logged);
        world.Clear();
        GameObject* canvas = MakeCanvas();
        GameObject* box = MakeBox("Box", canvas, {0, 0}, {100, 100});
        auto* trigger = box->AddComponent<EventTrigger>();
        int after = 0;
        trigger->Add(EventTriggerType::PointerDown, [&c](PointerEventData&) { c.fault(); });
        auto* wheel = box->AddComponent<Wheel>();
        trigger->Add(EventTriggerType::PointerUp, [&after](PointerEventData&) { ++after; });
        Log::ClearSink();
        Tap({640, 360});
        EXPECT_EQ(wheel->downs, 1);
        EXPECT_EQ(after, 1);
        bool logged = false;
        for (const auto& l : Log::Lines())
            logged |= l.level == LogLevel::Error && l.text.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// With nothing to show the canvases on, frames leave the overlay empty, and
// taps and queries still find the boxes where they are now.
TEST_F(EventsTest, WithoutTheOverlayTapsAndQueriesStillLayOut) {
    events.drawOverlay = false;
    int clicks = 0;
    GameObject* canvas = MakeCanvas();
    Button* b = MakeButton("Play", canvas, {0, 0}, {200, 100}, &clicks);
    Frame();
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());
    RectTransform::Of(b->gameObject()).set_anchoredPosition({300, 0});
    glm::vec2 centre = CentreOf(&b->gameObject());
    EXPECT_NEAR(centre.x, 940.0f, 1e-3f);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    Tap({640, 360});  // where it was
    EXPECT_EQ(clicks, 1);
    events.drawOverlay = true;
    Frame();
    EXPECT_FALSE(DrawList2D::Overlay().quads().empty());
}

}  // namespace
}  // namespace uitest
