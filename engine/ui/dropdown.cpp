/*
 * Keeps a chosen index into a list of options, mirrors its text in a caption, and builds the
 * pop-up list anew each time it opens. Show creates two objects under the root canvas, a
 * full-screen blocker and the list one sorting order above it, and Hide destroys both. A click on
 * an item goes through Choose to Set, the one place that clamps the index, refreshes the caption
 * and then tells listeners. The list_ reference doubles as the open or closed state.
 */
#include "engine/ui/dropdown.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    // An empty list gives 0, not -1, since clamp needs an upper bound no lower than its lower one.
    int last = std::max(0, static_cast<int>(options.size()) - 1);
    v = std::clamp(v, 0, last);
    // Compared after clamping: with three options and the last one chosen, asking for 7 gives 2
    // and notifies nobody.
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::set_value(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::set_captionText(Text* t) {
    caption_ = t;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* t = caption_.get())
        t->set_text(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text
                                                                             : std::string());
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list hangs under the root canvas, not under this object, so it has to be closed
    // explicitly.
    Hide();
}

void Dropdown::Choose(int index) {
    // Closed first, so listeners called by set_value find the list shut and may open it again.
    Hide();
    set_value(index);
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty() || !isActiveAndEnabled() || !IsInteractable()) return;
    Canvas* root = Layout::RootCanvasOf(gameObject());
    auto self = Layout::NodeOf(gameObject());
    if (!root || !self) return;
    UiNode rootNode = root->RootNode();

    // The dropdown's box in the root canvas's units (its bounds, if it is turned).
    glm::vec2 lo(1e30f), hi(-1e30f);
    // Nothing has been created yet, so a corner that cannot be mapped leaves the dropdown simply
    // closed.
    for (glm::vec2 c : self->Corners()) {
        glm::vec2 l;
        if (!rootNode.ToLocal(c, l)) return;
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    GameObject& rootGo = root->gameObject();

    GameObject* blocker = GameObject::Create("Blocker", &rootGo);
    auto* bc = blocker->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingOrder = kListSortingOrder - 1;
    RectTransform::Of(*blocker).StretchToParent();
    // Invisible, but raycasts hit graphics, so the button needs one to receive clicks.
    blocker->AddComponent<Image>()->set_color({0, 0, 0, 0});
    // The callbacks hold a Ref and check it, so a click that comes after the dropdown is gone does
    // nothing.
    Ref<Dropdown> me(this);
    blocker->AddComponent<Button>()->onClick.AddListener([me] {
        if (me) me->Hide();
    });
    blocker_ = blocker;

    const int n = static_cast<int>(options.size());
    // Three items of 40 with spacing 2 and padding 4 make 120 + 4 + 8 = 132.
    float height = n * itemHeight + std::max(0, n - 1) * itemSpacing + 2.0f * listPadding;
    GameObject* list = GameObject::Create("Dropdown List", &rootGo);
    auto* lc = list->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortingOrder = kListSortingOrder;
    RectTransform& lr = RectTransform::Of(*list);
    lr.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    lr.set_sizeDelta({hi.x - lo.x, height});
    // If the root's bottom is at -360 and the list is 132 high, a dropdown ending at -200 opens
    // down to -332; one ending at -300 would reach -432, so its list opens upwards.
    bool below = lo.y - height >= rootNode.rect.yMin();
    lr.set_pivot(below ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.0f, 0.0f));
    lr.set_anchoredPosition(below ? glm::vec2(lo.x, lo.y) : glm::vec2(lo.x, hi.y));
    auto* listImage = list->AddComponent<Image>();
    listImage->set_color(listColor);
    if (listRadius > 0.0f) listImage->SetRounded(listRadius);
    list_ = list;

    Text* caption = caption_.get();
    int fontSize = itemFontSize > 0 ? itemFontSize : caption ? caption->fontSize : 20;
    for (int i = 0; i < n; ++i) {
        GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text, list);
        RectTransform& ir = RectTransform::Of(*item);
        ir.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        ir.set_pivot({0.5f, 1.0f});
        ir.set_sizeDelta({-2.0f * listPadding, itemHeight});
        // Measured down from the list's top: with height 40, spacing 2 and padding 4, item 2 sits
        // at -4 - 2 * 42 = -88.
        ir.set_anchoredPosition({0.0f, -listPadding - i * (itemHeight + itemSpacing)});
        auto* itemImage = item->AddComponent<Image>();
        itemImage->set_color(i == value_ ? selectedItemColor : itemColor);
        if (itemRadius > 0.0f) itemImage->SetRounded(itemRadius);
        item->AddComponent<Button>()->onClick.AddListener([me, i] {
            if (me) me->Choose(i);
        });

        GameObject* label = GameObject::Create("Item Label", item);
        RectTransform& tr = RectTransform::Of(*label);
        tr.StretchToParent();
        tr.set_offsetMin({10.0f, 0.0f});
        tr.set_offsetMax({-10.0f, 0.0f});
        auto* t = label->AddComponent<Text>();
        t->set_text(options[i].text);
        t->fontSize = fontSize;
        t->set_color(i == value_ ? selectedItemTextColor : itemTextColor);
        t->alignment = itemAlignment;
        if (caption) t->set_font(caption->font());
    }
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Destroy(l);
    if (GameObject* b = blocker_.get()) Destroy(b);
    // Clearing the refs makes IsExpanded false at once, whenever the objects themselves go.
    list_.reset();
    blocker_.reset();
}

}  // namespace engine::ui
