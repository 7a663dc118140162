#pragma once
// The steps every screen is built from, as a scene editor's UI tools would
// take them: a canvas, a rect under a parent, and the picture, words, icon or
// button on it. Whoever builds a screen lays its own look (colours, type
// sizes, its widgets) on top of these.
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/font.hpp"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Button;
class Image;
class ShapeImage;
class Text;
class VectorShape;

namespace build {

// A screen canvas (1280x720 reference) drawn at sortingOrder. Under a parent
// it draws with its own order rather than its parent's.
GameObject* Canvas(const std::string& name, int sortingOrder = 0, GameObject* parent = nullptr);

// A rect under parent: anchors, then size and position relative to them
// (for stretched anchors, size is the inset, as editors do).
GameObject* Rect(GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 size, glm::vec2 position = {0, 0}, glm::vec2 pivot = {0.5f, 0.5f});

// A rect covering its parent, `inset` canvas units in from every edge.
GameObject* Fill(GameObject* parent, const std::string& name, float inset = 0.0f);

// A box of colour on the object; raycastTarget decides whether it takes taps.
engine::ui::Image* Image(GameObject* go, glm::vec4 color, bool raycastTarget = true);

// Words on the object, laid out in its box.
engine::ui::Text* Text(GameObject* go, const std::string& text, int fontSize, glm::vec4 color,
                       TextAnchor alignment = TextAnchor::MiddleCenter);

// A vector icon filling the object's box (keeping its shape), taking no taps.
engine::ui::ShapeImage* Icon(GameObject* go, std::shared_ptr<const VectorShape> icon, glm::vec4 color);

// A button on the object, its picture the object's own graphic unless set.
engine::ui::Button* Button(GameObject* go, std::function<void()> onClick = {});

}  // namespace build
}  // namespace engine::ui
