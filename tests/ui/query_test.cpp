/*
 * Checks what can be asked about the UI: whether an object can be clicked, whether its centre is
 * uncovered, what lies under a point and whether a finger is over a widget. Being clickable
 * depends on the object, its components and its children; being reachable also needs nothing on
 * top of its centre.
 */
#include "engine/ui/toggle.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using QueryTest = UiTest;

TEST_F(QueryTest, ClickableMeansActiveTargetedAndInteractable) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    struct Case {
        const char* what;
        void (*apply)(Button*);
        bool clickable;
    } cases[] = {
        {"as built", [](Button*) {}, true},
        {"inactive", [](Button* b) { b->gameObject().SetActive(false); }, false},
        {"not interactable", [](Button* b) { b->set_interactable(false); }, false},
        {"button disabled", [](Button* b) { b->set_enabled(false); }, false},
        {"image takes no raycasts",
         [](Button* b) { b->gameObject().GetComponent<Image>()->raycastTarget = false; }, false},
        {"image disabled but a child takes raycasts",
         [](Button* b) {
             // With its own image off the button has nothing of its own to hit, but a child's
             // image is enough to keep it clickable.
             b->gameObject().GetComponent<Image>()->set_enabled(false);
             GameObject* child = GameObject::Create("Face", &b->gameObject());
             child->AddComponent<Image>();
         },
         true},
    };
    for (const Case& c : cases) {
        Button* b = MakeButton("Play", canvas, {0, 0}, {100, 50}, &clicks);
        c.apply(b);
        EXPECT_EQ(IsClickable(b->gameObject()), c.clickable) << c.what;
        Destroy(&b->gameObject());
        Frame();
    }
    // No canvas stands above this object, so it has no place on the screen and no rectangle comes
    // back.
    GameObject* offCanvas = GameObject::Create("Loose");
    offCanvas->AddComponent<Image>();
    EXPECT_FALSE(IsClickable(*offCanvas));
    EXPECT_FALSE(ScreenRectOf(*offCanvas).has_value());
}

TEST_F(QueryTest, ReachableMeansNothingCoversItsCentre) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* play = MakeButton("Play", canvas, {0, 0}, {200, 80}, &clicks);
    EXPECT_TRUE(IsReachable(play->gameObject()));
    // Made later in the same canvas, the popup lies on top and its 500x300 box covers the whole
    // 200x80 button.
    GameObject* popup = MakeBox("Popup", canvas, {0, 0}, {500, 300});
    EXPECT_TRUE(IsClickable(play->gameObject()));
    EXPECT_FALSE(IsReachable(play->gameObject()));
    EXPECT_EQ(RaycastTopmost(*ScreenCenterOf(play->gameObject())), popup);
    auto hits = RaycastAll({640, 360});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].depth, 0);
    EXPECT_EQ(hits[1].gameObject.get(), &play->gameObject());
    popup->SetActive(false);
    EXPECT_TRUE(IsReachable(play->gameObject()));
}

TEST_F(QueryTest, PointerOverUiIsKnownInUpdateBeforeTheEventsRun) {
    GameObject* canvas = MakeCanvas();
    MakeBox("Pedal", canvas, {500, -250}, {150, 150});
    struct Driver : Component {
        // Both start as the opposite of what is expected, so the test fails if Update never runs.
        bool overUi = false, overEmpty = true;
        void Update() override {
            overUi = gameObject().world().System<EventSystem>()->IsPointerOverGameObject(1);
            overEmpty = gameObject().world().System<EventSystem>()->IsPointerOverGameObject(2);
        }
    };
    auto* driver = GameObject::Create("Driver")->AddComponent<Driver>();
    Frame();
    // Fed directly because Down would run a frame for each finger, and both must arrive in the
    // same one. Finger 1 lands on the pedal's centre, 640 + 500 and 360 - 250.
    InputFeed::TouchDown(world, 1, ToTopLeft({1140, 110}));
    InputFeed::TouchDown(world, 2, ToTopLeft({200, 500}));
    Frame();
    EXPECT_TRUE(driver->overUi);
    EXPECT_FALSE(driver->overEmpty);
}

}  // namespace
}  // namespace uitest
