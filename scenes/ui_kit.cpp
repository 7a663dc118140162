#include "scenes/ui_kit.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace scenes::ui {

using namespace engine;

std::shared_ptr<Sprite> RoundedSprite(glm::vec2 size, float radius) {
    // Drawn at twice the canvas size so corners stay smooth on big screens.
    constexpr float kOversample = 2.0f;
    int w = std::max(4, static_cast<int>(std::lround(size.x * kOversample)));
    int h = std::max(4, static_cast<int>(std::lround(size.y * kOversample)));
    float r = std::clamp(radius * kOversample, 1.0f, 0.5f * static_cast<float>(std::min(w, h)));
    // Shared while some scene holds them; freed with the last image using them.
    static std::map<std::tuple<int, int, int>, std::weak_ptr<Sprite>> made;
    auto key = std::make_tuple(w, h, static_cast<int>(r));
    if (auto it = made.find(key); it != made.end())
        if (auto sprite = it->second.lock()) return sprite;

    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded box (negative inside), for a one-pixel soft edge.
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            float qx = std::max(std::abs(fx - 0.5f * static_cast<float>(w)) - (0.5f * static_cast<float>(w) - r), 0.0f);
            float qy = std::max(std::abs(fy - 0.5f * static_cast<float>(h)) - (0.5f * static_cast<float>(h) - r), 0.0f);
            float d = std::sqrt(qx * qx + qy * qy) - r;
            float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            // Rows run from the bottom: lighter at the top, as if lit from above.
            float shade = 0.84f + 0.16f * fy / static_cast<float>(h);
            std::uint8_t v = static_cast<std::uint8_t>(std::lround(255.0f * shade));
            std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = static_cast<std::uint8_t>(std::lround(255.0f * alpha));
        }
    auto sprite = Sprite::Whole(Texture::FromPixels(w, h, px));
    made[key] = sprite;
    return sprite;
}

GameObject* Canvas(const std::string& name, int sortingOrder, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    auto* c = go->AddComponent<engine::ui::Canvas>();
    c->sortingOrder = sortingOrder;
    if (parent) c->overrideSorting = true;
    engine::ui::RectTransform::Of(*go);
    return go;
}

engine::ui::Image* RoundedImage(GameObject* go, glm::vec2 size, glm::vec4 color, float radius, bool raycastTarget) {
    auto* img = Image(go, color, raycastTarget);
    img->set_sprite(RoundedSprite(size, radius));
    return img;
}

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
    auto* img = RoundedImage(go, size, color, std::min(18.0f, 0.3f * std::min(size.x, size.y)));
    auto* b = go->AddComponent<engine::ui::Button>();
    b->set_targetGraphic(img);
    if (onClick) b->onClick.AddListener(std::move(onClick));
    auto* text = Label(go, "Text", label, static_cast<int>(std::min(size.y * 0.45f, 30.0f)), {0.5f, 0.5f}, size);
    engine::ui::RectTransform::Of(text->gameObject()).SetAnchors({0, 0}, {1, 1});
    engine::ui::RectTransform::Of(text->gameObject()).set_sizeDelta({0, 0});
    return b;
}

}  // namespace scenes::ui
