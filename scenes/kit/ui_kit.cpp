/*
 * Makes the game's widgets by laying out child objects with the engine's UI builder and giving
 * them the shared colours and type sizes. The larger pieces stand on the smaller: IconButton
 * starts from Button, which starts from RoundedImage, and then moves the label to make room for
 * the picture. Child names are part of the contract, since LabelOf and IconOf find their parts by
 * the names "Text" and "Icon". Sizes inside a widget are mostly shares of its own size, so one
 * layout serves small and large ones.
 */
#include "scenes/kit/ui_kit.hpp"

#include <algorithm>

#include "engine/ui/panel_transition.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/icons.hpp"
#include "engine/ui/slider.hpp"
#include "game/state/StarRow.hpp"

namespace scenes::ui {

using namespace engine;
namespace build = engine::ui::build;

engine::ui::Image* RoundedImage(GameObject* go, glm::vec4 color, float radius, bool raycastTarget) {
    auto* img = Image(go, color, raycastTarget);
    img->SetRounded(radius);
    return img;
}

GameObject* Panel(GameObject* parent, const std::string& name, glm::vec4 color) {
    GameObject* go = build::Fill(parent, name);
    Image(go, color);
    EaseIn(go);
    return go;
}

void EaseIn(GameObject* go) { go->AddComponent<engine::ui::PanelTransition>(); }

engine::ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                        glm::vec2 anchor, glm::vec2 size, glm::vec2 position, engine::ui::TextAnchor alignment) {
    // The anchor is passed as both minimum and maximum, so the box keeps its size whatever the
    // parent's, and position is an offset from that point.
    return build::Text(Rect(parent, name, anchor, anchor, size, position), text, fontSize, colors::Text, alignment);
}

engine::ui::Button* Button(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                           glm::vec2 size, glm::vec2 position, std::function<void()> onClick, glm::vec4 color) {
    GameObject* go = Rect(parent, name, anchor, anchor, size, position);
    // Corners are 18 units at most and 0.3 of the shorter side on small buttons: a 240 by 96
    // button gets 18, a 40 by 40 one gets 12.
    auto* img = RoundedImage(go, color, std::min(18.0f, 0.3f * std::min(size.x, size.y)));
    auto* b = build::Button(go, std::move(onClick));
    b->set_targetGraphic(img);
    b->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1.0f};
    b->pressedScale = 0.95f;
    // LabelOf looks this child up by its name, so the name must not change. Buttons under 70 units
    // tall take the smaller type.
    build::Text(build::Fill(go, "Text"), label, size.y < 70.0f ? type::Caption : type::Button, colors::Text);
    return b;
}

engine::ui::Slider* Slider(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                           glm::vec2 position, float lo, float hi, float value, glm::vec2 size) {
    GameObject* go = Rect(parent, name, anchor, anchor, size, position);
    RoundedImage(go, colors::Button, 10.0f);
    auto* s = go->AddComponent<engine::ui::Slider>();
    GameObject* fillArea = build::Fill(go, "Fill Area");
    // Starts with no width at the left edge and stretches over the track's height; the slider is
    // given its rect below.
    GameObject* fill = Rect(fillArea, "Fill", {0, 0}, {0, 1}, {0, 0});
    // The fill and the handle take no taps, so a touch on them reaches the track, which carries
    // the slider.
    RoundedImage(fill, colors::Accent, 10.0f, false);
    GameObject* area = build::Fill(go, "Handle Slide Area");
    // 26 units wide and 8 taller than the track, so 42 on the default height of 34.
    GameObject* handle = Rect(area, "Handle", {0, 0}, {0, 1}, {26, 8});
    RoundedImage(handle, colors::Text, 8.0f, false);
    s->set_targetGraphic(handle->GetComponent<engine::ui::Image>());
    s->set_fillRect(&engine::ui::RectTransform::Of(*fill));
    s->set_handleRect(&engine::ui::RectTransform::Of(*handle));
    // The range goes in before the value that has to lie in it, and the value is set without
    // notice because this is set-up and not a change by the player.
    s->set_minValue(lo);
    s->set_maxValue(hi);
    s->SetValueWithoutNotify(value);
    Label(go, "Label", label, type::Caption, {0.5f, 1.0f}, {size.x, 30}, {0, 20});
    return s;
}

engine::ui::Button* IconButton(GameObject* parent, const std::string& name, const std::string& label,
                               std::shared_ptr<const engine::ui::VectorShape> icon, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 position, std::function<void()> onClick, glm::vec4 color, IconLayout layout) {
    auto* b = Button(parent, name, label, anchor, size, position, std::move(onClick), color);
    engine::ui::Text* text = LabelOf(b);
    // Inset so the picture keeps clear of the rounded corners.
    float inset = 0.22f * std::min(size.x, size.y);
    if (layout == IconLayout::Alone) {
        // Made invisible and not removed, so LabelOf still finds the words.
        text->set_alpha(0.0f);
        Icon(build::Fill(&b->gameObject(), "Icon", inset), std::move(icon), colors::Text);
        return b;
    }
    auto& rt = engine::ui::RectTransform::Of(text->gameObject());
    text->fontSize = type::Caption + 2;
    if (layout == IconLayout::Above) {
        float side = 0.5f * size.y;
        // On a button 100 tall the icon is 50 square and spans 16 to 66 units below the top. The
        // words get the strip from 70 below the top to 6 above the bottom, so the two never
        // overlap.
        Icon(Rect(&b->gameObject(), "Icon", {0.5f, 1}, {0.5f, 1}, {side, side}, {0, -0.16f * size.y - 0.5f * side}),
             std::move(icon), colors::Text);
        rt.set_offsetMin({4, 0.06f * size.y});
        rt.set_offsetMax({-4, -(0.2f * size.y + side)});
        text->fontSize = type::Caption;
        return b;
    }
    // Beside: a smaller icon, so a short word fits a narrow button.
    float side = 0.45f * size.y, left = 0.8f * inset;
    // On a 200 by 100 button the inset is 22 and the icon 45 square, from 17.6 to 62.6. The words
    // start at 71.4 and stop 6.6 short of the right edge.
    Icon(Rect(&b->gameObject(), "Icon", {0, 0.5f}, {0, 0.5f}, {side, side}, {left + 0.5f * side, 0}), std::move(icon),
         colors::Text);
    rt.set_offsetMin({left + side + 0.4f * inset, 0});
    rt.set_offsetMax({-0.3f * inset, 0});
    text->alignment = engine::ui::TextAnchor::MiddleLeft;
    return b;
}

engine::ui::Text* LabelOf(engine::ui::Button* b) {
    // Neither the child nor its text is tested for null, so b must be a button that has a "Text"
    // child.
    return b->gameObject().transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
}

engine::ui::ShapeImage* IconOf(engine::ui::Button* b) {
    // Needs a button from IconButton; a plain Button is given no "Icon" child.
    return b->gameObject().transform().Find("Icon")->gameObject().GetComponent<engine::ui::ShapeImage>();
}

game::StarRow* StarRow(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, float star,
                       glm::vec2 position) {
    // Stars stand a tenth of their size apart: with star 40 the step is 44, the centres are at
    // -44, 0 and 44, and the row is 132 wide.
    const float step = star * 1.1f;
    engine::GameObject* row = Rect(parent, name, anchor, anchor, {3.0f * step, star}, position);
    auto* stars = row->AddComponent<game::StarRow>();
    stars->LitColor = colors::Gold;
    stars->UnlitColor = colors::Muted * glm::vec4(1, 1, 1, 0.3f);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = Rect(row, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {0.5f, 0.5f}, {star, star},
                                      {step * static_cast<float>(i - 1), 0.0f});
        auto* icon = Icon(go, engine::ui::icons::Star(), stars->UnlitColor);
        icon->raycastTarget = false;
        // Pushed from left to right, so index 0 is "Star1". All three must be in the list before
        // Show runs below.
        stars->Stars.push_back(icon);
    }
    stars->Show(0);
    return stars;
}

}  // namespace scenes::ui
