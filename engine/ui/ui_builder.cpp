/*
 * Helpers for building UI trees in code. Canvas, Rect and Fill create an object with a
 * RectTransform, while Image, Text, Icon and Button add a component to an object the caller
 * already has, so calls chain on one object. Component types are spelled out in full where a
 * function here has the same name and would hide them.
 */
#include "engine/ui/ui_builder.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/vector_shape.hpp"

namespace engine::ui::build {

GameObject* Canvas(const std::string& name, int sortingOrder, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    auto* c = go->AddComponent<engine::ui::Canvas>();
    c->sortingOrder = sortingOrder;
    // Without this, the layout walk would draw a nested canvas in its parent's group and its
    // sortingOrder would have no effect.
    if (parent) c->overrideSorting = true;
    RectTransform::Of(*go);
    return go;
}

GameObject* Rect(GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 size, glm::vec2 position, glm::vec2 pivot) {
    GameObject* go = GameObject::Create(name, parent);
    auto& rt = RectTransform::Of(*go);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.set_pivot(pivot);
    rt.set_sizeDelta(size);
    rt.set_anchoredPosition(position);
    return go;
}

GameObject* Fill(GameObject* parent, const std::string& name, float inset) {
    // sizeDelta is added to the anchor span, here the whole parent: an inset of 8 gives -16, a box
    // 16 units smaller on both axes.
    float grow = 0.0f - 2.0f * inset;  // not -0 when there is no inset
    return Rect(parent, name, {0, 0}, {1, 1}, {grow, grow});
}

engine::ui::Image* Image(GameObject* go, glm::vec4 color, bool raycastTarget) {
    auto* img = go->AddComponent<engine::ui::Image>();
    img->set_color(color);
    img->raycastTarget = raycastTarget;
    return img;
}

engine::ui::Text* Text(GameObject* go, const std::string& text, int fontSize, glm::vec4 color,
                       TextAnchor alignment) {
    auto* t = go->AddComponent<engine::ui::Text>();
    t->set_text(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->set_color(color);
    return t;
}

engine::ui::ShapeImage* Icon(GameObject* go, std::shared_ptr<const VectorShape> icon, glm::vec4 color) {
    auto* img = go->AddComponent<ShapeImage>();
    img->set_shape(std::move(icon));
    img->set_color(color);
    // Lets a touch reach whatever the icon lies on.
    img->raycastTarget = false;
    return img;
}

engine::ui::Button* Button(GameObject* go, std::function<void()> onClick) {
    auto* b = go->AddComponent<engine::ui::Button>();
    // An empty std::function throws when called, so it is never registered.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

}  // namespace engine::ui::build
