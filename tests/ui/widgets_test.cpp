/*
 * Drives sliders, toggles, dropdowns and buttons by finger and by setter, and checks value,
 * visuals and notifications together. Two rules run through the tests: a listener hears a change
 * only when the value really differs, and the silent setters skip the listener but still update
 * what is shown. Listeners write to a local log or counter, so order and number of calls can be
 * compared at the end of a gesture.
 */
#include <string>
#include <vector>

#include "engine/ui/dropdown.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using WidgetsTest = UiTest;

// A 400x40 slider across the screen centre (track from x 440 to 840), 0..100
// in whole numbers, laid out the usual way: fill and handle in stretched areas.
struct SliderParts {
    Slider* slider;
    RectTransform* handle;
    RectTransform* fill;
};

// Fill and handle get no positions here: the slider places them through their anchors, as
// fractions of the stretched areas around them. At value 10 of 100 the handle's two x anchors are
// both 0.1, which is 40 pixels along the 400-pixel track.
SliderParts MakeSlider(UiTest& t) {
    GameObject* canvas = t.MakeCanvas();
    GameObject* go = t.MakeBox("Suspension", canvas, {0, 0}, {400, 40});
    auto* s = go->AddComponent<Slider>();
    GameObject* fillArea = GameObject::Create("Fill Area", go);
    RectTransform::Of(*fillArea).StretchToParent();
    GameObject* fill = t.MakeBox("Fill", fillArea, {0, 0}, {0, 0});
    GameObject* area = GameObject::Create("Handle Slide Area", go);
    RectTransform::Of(*area).StretchToParent();
    GameObject* handle = t.MakeBox("Handle", area, {0, 0}, {20, 0});
    s->set_fillRect(&RectTransform::Of(*fill));
    s->set_handleRect(&RectTransform::Of(*handle));
    // The minimum is left as built. The tests count on it being 0, so that one unit is 4 pixels of
    // track.
    s->set_maxValue(100);
    s->set_wholeNumbers(true);
    return {s, &RectTransform::Of(*handle), &RectTransform::Of(*fill)};
}

// Follows one drag from press to release and compares the whole log, so a missing, extra or
// misplaced call fails it. The press at x 740 is away from the handle, which sits at the left end,
// so the value goes to (740 - 440) / 400 = 75%.
TEST_F(WidgetsTest, SliderTellsPressThenChangesThenRelease) {
    SliderParts p = MakeSlider(*this);
    std::vector<std::string> log;
    p.slider->onValueChanged.AddListener(
        [&log](float v) { log.push_back("change " + std::to_string(int(v))); });
    p.slider->onPointerDown.AddListener([&log](PointerEventData&) { log.push_back("slider down"); });
    p.slider->onPointerUp.AddListener([&log](PointerEventData&) { log.push_back("slider up"); });
    // Added after the slider, yet it hears the press before the value moves.
    auto* trigger = p.slider->gameObject().AddComponent<EventTrigger>();
    trigger->Add(EventTriggerType::PointerDown, [&log](PointerEventData&) { log.push_back("trigger down"); });
    trigger->Add(EventTriggerType::PointerUp, [&log](PointerEventData&) { log.push_back("trigger up"); });

    Down({740, 360});  // three quarters along the track: the value jumps there
    MoveTo({900, 360});  // past the end: clamped
    Up({900, 360});
    // There are just two changes: the release is at the same point as the last move and brings no
    // new value.
    EXPECT_EQ(log, (std::vector<std::string>{"trigger down", "slider down", "change 75", "change 100",
                                             "trigger up", "slider up"}));
    EXPECT_EQ(p.slider->value(), 100.0f);
    EXPECT_EQ(p.fill->anchorMax().x, 1.0f);
}

// The press is 5 pixels right of the handle's centre, and the slider keeps that offset for the
// whole drag. At x 785 the handle's centre is therefore at 780, and (780 - 440) / 400 gives 85.
// Without the offset it would be 86.25, rounded to 86.
TEST_F(WidgetsTest, PressOnTheHandleGrabsItWithoutAJump) {
    SliderParts p = MakeSlider(*this);
    p.slider->SetValueWithoutNotify(75);  // handle centred at x 740
    int changes = 0;
    p.slider->onValueChanged.AddListener([&changes](float) { ++changes; });
    Down({745, 360});
    EXPECT_EQ(p.slider->value(), 75.0f);
    EXPECT_EQ(changes, 0);
    MoveTo({785, 360});  // 40 pixels of a 400-pixel track
    EXPECT_EQ(p.slider->value(), 85.0f);
    Up({785, 360});
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgetsTest, SliderValueIsClampedRoundedAndNotifiedOnlyWhenItChanges) {
    SliderParts p = MakeSlider(*this);
    std::vector<float> heard;
    p.slider->onValueChanged.AddListener([&heard](float v) { heard.push_back(v); });
    // The steps run in order on one slider, so each starts from the value the last one left. The
    // final pair shows this: 10 is set silently, and setting it again with notice is no change, so
    // nothing is heard.
    struct Step {
        float set;
        bool notify;
        float value;
        bool heard;
    } steps[] = {
        {150, true, 100, true}, {100, true, 100, false}, {-3, true, 0, true},
        {42.4f, true, 42, true}, {10, false, 10, false}, {10, true, 10, false},
    };
    for (const Step& s : steps) {
        // Counting from here measures this step's calls alone.
        std::size_t before = heard.size();
        if (s.notify)
            p.slider->set_value(s.set);
        else
            p.slider->SetValueWithoutNotify(s.set);
        EXPECT_EQ(p.slider->value(), s.value) << "set " << s.set;
        EXPECT_EQ(heard.size() - before, s.heard ? 1u : 0u) << "set " << s.set;
    }
    // Visuals follow even a silent change.
    EXPECT_FLOAT_EQ(p.handle->anchorMin().x, 0.1f);
    EXPECT_FLOAT_EQ(p.handle->anchorMax().x, 0.1f);
}

TEST_F(WidgetsTest, ToggleNotifiesAndTheSilentSetterDoesNot) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeBox("Sound", canvas, {0, 0}, {60, 60});
    auto* toggle = go->AddComponent<Toggle>();
    GameObject* check = MakeBox("Checkmark", go, {0, 0}, {40, 40});
    toggle->set_graphic(check->GetComponent<Image>());
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&heard](bool on) { heard.push_back(on); });

    // A new toggle is on, so the first call is a change and the second is not.
    toggle->set_isOn(false);
    toggle->set_isOn(false);
    EXPECT_EQ(heard, std::vector<bool>{false});
    // The checkmark is hidden through its alpha; its object stays active.
    EXPECT_EQ(check->GetComponent<Image>()->canvasAlpha(), 0.0f);
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(check->GetComponent<Image>()->canvasAlpha(), 1.0f);

    Tap({640, 360});  // on the checkmark: it takes the finger, the toggle takes the click
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

struct DropdownParts {
    Dropdown* dropdown;
    Text* caption;
};

// Builds a 300x50 dropdown in the middle of the screen, reaching down to y 335. It starts at value
// 0, and adding the options is enough to put the first one's text in the caption.
DropdownParts MakeDropdown(UiTest& t) {
    GameObject* canvas = t.MakeCanvas();
    GameObject* go = t.MakeBox("Quality", canvas, {0, 0}, {300, 50});
    auto* dd = go->AddComponent<Dropdown>();
    GameObject* label = GameObject::Create("Label", go);
    RectTransform::Of(*label).StretchToParent();
    auto* caption = label->AddComponent<Text>();
    dd->set_captionText(caption);
    dd->AddOptions({"Low", "Medium", "High"});
    return {dd, caption};
}

TEST_F(WidgetsTest, DropdownNotifiesAndTheSilentSetterDoesNot) {
    DropdownParts p = MakeDropdown(*this);
    std::vector<int> heard;
    p.dropdown->onValueChanged.AddListener([&heard](int v) { heard.push_back(v); });
    EXPECT_EQ(p.caption->text(), "Low");
    p.dropdown->set_value(2);
    EXPECT_EQ(p.caption->text(), "High");
    p.dropdown->set_value(9);  // clamped to the last option, which it already is
    EXPECT_EQ(p.dropdown->value(), 2);
    // The caption follows, but 0 never reaches the listener: the only call heard is the one for 2.
    p.dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(p.caption->text(), "Low");
    EXPECT_EQ(heard, std::vector<int>{2});
}

TEST_F(WidgetsTest, DropdownClickOpensTheListAndAClickOnAnItemPicksIt) {
    DropdownParts p = MakeDropdown(*this);
    std::vector<int> heard;
    p.dropdown->onValueChanged.AddListener([&heard](int v) { heard.push_back(v); });

    Tap({640, 360});
    ASSERT_TRUE(p.dropdown->IsExpanded());
    GameObject* list = p.dropdown->listObject();
    ASSERT_EQ(list->transform().children().size(), 3u);
    // The list has one child for each option, in the order they were added.
    GameObject* medium = &list->transform().children()[1]->gameObject();
    EXPECT_EQ(medium->GetComponentInChildren<Text>()->text(), "Medium");
    // The list hangs below the dropdown.
    EXPECT_LT(CentreOf(medium).y, 335.0f);

    Tap(CentreOf(medium));
    EXPECT_FALSE(p.dropdown->IsExpanded());
    EXPECT_EQ(p.dropdown->value(), 1);
    EXPECT_EQ(p.caption->text(), "Medium");
    EXPECT_EQ(heard, std::vector<int>{1});

    // A click beside the open list closes it and picks nothing.
    Tap({640, 360});
    ASSERT_TRUE(p.dropdown->IsExpanded());
    // Outside the dropdown, which spans x 490 to 790, and outside the list below it.
    Tap({100, 600});
    EXPECT_FALSE(p.dropdown->IsExpanded());
    EXPECT_EQ(heard, std::vector<int>{1});
    // The list counts as closed straight after the tap, but its object is looked for only after
    // one more frame.
    Frame();
    EXPECT_TRUE(world.FindAllByPath("Dropdown List").empty());
}

// A styled list: its items stand apart by their spacing inside the padding,
// every one within the list's box and a tap on the gap between two picks
// neither; the chosen item's words take their own colour.
TEST_F(WidgetsTest, DropdownItemsStandApartByTheirSpacing) {
    DropdownParts p = MakeDropdown(*this);
    p.dropdown->itemHeight = 40.0f;
    p.dropdown->itemSpacing = 10.0f;
    p.dropdown->listPadding = 8.0f;
    p.dropdown->selectedItemTextColor = {0.1f, 0.1f, 0.1f, 1.0f};
    // Chosen before the list opens, so that the second item is the one shown in the selected
    // colour.
    p.dropdown->set_value(1);
    Tap({640, 360});
    ASSERT_TRUE(p.dropdown->IsExpanded());
    GameObject* list = p.dropdown->listObject();
    Rect box = *ScreenRectOf(*list);
    // Three items, the two gaps between them and the padding at top and bottom: 120 + 20 + 16 =
    // 156.
    EXPECT_FLOAT_EQ(box.height, 3 * 40.0f + 2 * 10.0f + 2 * 8.0f);
    std::vector<Rect> items;
    for (Transform* t : list->transform().children()) items.push_back(*ScreenRectOf(t->gameObject()));
    ASSERT_EQ(items.size(), 3u);
    // These rectangles have y growing upwards, so the first item is the highest and its yMax is
    // its top edge.
    EXPECT_NEAR(box.yMax() - items[0].yMax(), 8.0f, 1e-3f);
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_NEAR(items[i - 1].yMin() - items[i].yMax(), 10.0f, 1e-3f);
    EXPECT_NEAR(items[2].yMin() - box.yMin(), 8.0f, 1e-3f);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* words = list->transform().children()[i]->gameObject().GetComponentInChildren<Text>();
        EXPECT_EQ(words->color(), i == 1 ? p.dropdown->selectedItemTextColor : p.dropdown->itemTextColor) << i;
    }
    // The middle of the first gap, 5 pixels from either item.
    Tap({640.0f, 0.5f * (items[0].yMin() + items[1].yMax())});
    EXPECT_EQ(p.dropdown->value(), 1);
}

// Expected tints are read from the button's own colour set, so the test holds whatever the default
// colours are.
TEST_F(WidgetsTest, ButtonTintsItsGraphicWhilePressedAndWhenGreyedOut) {
    int clicks = 0;
    GameObject* canvas = MakeCanvas();
    Button* b = MakeButton("Play", canvas, {0, 0}, {200, 80}, &clicks);
    Image* img = b->gameObject().GetComponent<Image>();
    Frame();
    EXPECT_EQ(img->tintColor(), b->colors.normalColor);
    Down({640, 360});
    EXPECT_EQ(img->tintColor(), b->colors.pressedColor);
    Up({640, 360});
    EXPECT_EQ(img->tintColor(), b->colors.normalColor);
    EXPECT_EQ(clicks, 1);
    b->set_interactable(false);
    // No frame has run since the button was switched off: the disabled tint is there at once.
    EXPECT_EQ(img->tintColor(), b->colors.disabledColor);
    // A press on a disabled button neither counts as a click nor replaces the disabled tint.
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tintColor(), b->colors.disabledColor);
}

}  // namespace
}  // namespace uitest
