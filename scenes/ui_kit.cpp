/*
 * Helpers that build UI objects in code, each returning the object or component so the caller can
 * adjust it further. Rect does the placing for the panels, labels, buttons and sliders, and Image
 * or RoundedImage gives them a background. Button and Slider then assemble child objects from
 * these and hand the finished parts to the engine's component.
 */
#include "scenes/ui_kit.hpp"

#include <algorithm>

#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"

namespace scenes::ui {

using namespace engine;

GameObject* Canvas(const std::string& name, int sortingOrder, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    // Inside scenes::ui a plain ui:: would mean this namespace and Canvas this function, so the
    // engine's types are spelled out in full.
    auto* c = go->AddComponent<engine::ui::Canvas>();
    c->sortingOrder = sortingOrder;
    if (parent) c->overrideSorting = true;
    engine::ui::RectTransform::Of(*go);
    return go;
}

engine::ui::Image* RoundedImage(GameObject* go, glm::vec4 color, float radius, bool raycastTarget) {
    auto* img = Image(go, color, raycastTarget);
    img->SetRounded(radius);
    return img;
}

// With both anchors equal, size is the rect's own size. With anchors apart it is added to the span
// between them, so {0, 0} between {0, 0} and {1, 1} fills the parent.
GameObject* Rect(GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 size, glm::vec2 position, glm::vec2 pivot) {
    GameObject* go = GameObject::Create(name, parent);
    auto& rt = engine::ui::RectTransform::Of(*go);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.set_pivot(pivot);
    rt.set_sizeDelta(size);
    rt.set_anchoredPosition(position);
    return go;
}

GameObject* Panel(GameObject* parent, const std::string& name, glm::vec4 color) {
    GameObject* go = Rect(parent, name, {0, 0}, {1, 1}, {0, 0});
    Image(go, color);
    return go;
}

engine::ui::Image* Image(GameObject* go, glm::vec4 color, bool raycastTarget) {
    auto* img = go->AddComponent<engine::ui::Image>();
    img->set_color(color);
    img->raycastTarget = raycastTarget;
    return img;
}

engine::ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                        glm::vec2 anchor, glm::vec2 size, glm::vec2 position, engine::ui::TextAnchor alignment) {
    GameObject* go = Rect(parent, name, anchor, anchor, size, position);
    auto* t = go->AddComponent<engine::ui::Text>();
    t->set_text(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->set_color(colors::Text);
    return t;
}

engine::ui::Button* Button(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                           glm::vec2 size, glm::vec2 position, std::function<void()> onClick, glm::vec4 color) {
    GameObject* go = Rect(parent, name, anchor, anchor, size, position);
    // The corner radius is 0.3 of the shorter side, up to 18: a 200 by 50 button gets 15, a 200 by
    // 80 one gets 18 rather than 24.
    auto* img = RoundedImage(go, color, std::min(18.0f, 0.3f * std::min(size.x, size.y)));
    auto* b = go->AddComponent<engine::ui::Button>();
    b->set_targetGraphic(img);
    // An empty std::function throws when called, so it is not added as a listener.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    auto* text = Label(go, "Text", label, size.y < 70.0f ? type::Caption : type::Button, {0.5f, 0.5f}, size);
    // Label gave the text the button's size about its centre. Stretching the anchors makes it
    // follow the button, and the size delta must then be zero or that size would be added a second
    // time.
    engine::ui::RectTransform::Of(text->gameObject()).SetAnchors({0, 0}, {1, 1});
    engine::ui::RectTransform::Of(text->gameObject()).set_sizeDelta({0, 0});
    return b;
}

engine::ui::Slider* Slider(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                           glm::vec2 position, float lo, float hi, float value, glm::vec2 size) {
    GameObject* go = Rect(parent, name, anchor, anchor, size, position);
    Image(go, colors::Button);
    auto* s = go->AddComponent<engine::ui::Slider>();
    GameObject* fillArea = GameObject::Create("Fill Area", go);
    engine::ui::RectTransform::Of(*fillArea).StretchToParent();
    // Starts with no width at the left edge, as tall as its area.
    GameObject* fill = Rect(fillArea, "Fill", {0, 0}, {0, 1}, {0, 0});
    // Neither the fill nor the handle is a raycast target, so they don't take the pointer from the
    // slider's own background.
    Image(fill, colors::Accent, false);
    GameObject* area = GameObject::Create("Handle Slide Area", go);
    engine::ui::RectTransform::Of(*area).StretchToParent();
    // 26 wide and 8 taller than its area: a 40 high slider gets a 48 high handle.
    GameObject* handle = Rect(area, "Handle", {0, 0}, {0, 1}, {26, 8});
    Image(handle, colors::Text, false);
    s->set_targetGraphic(handle->GetComponent<engine::ui::Image>());
    s->set_fillRect(&engine::ui::RectTransform::Of(*fill));
    s->set_handleRect(&engine::ui::RectTransform::Of(*handle));
    // The limits go in before the value, so that it is set against lo and hi and not the slider's
    // initial range.
    s->set_minValue(lo);
    s->set_maxValue(hi);
    s->SetValueWithoutNotify(value);
    // Hangs from the top edge, shifted 18 up, so a layout needs room above the slider beyond its
    // size.
    Label(go, "Label", label, 22, {0.5f, 1.0f}, {size.x, 30}, {0, 18});
    return s;
}

}  // namespace scenes::ui
