#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine::ui {

class Text;

// A choice of one option from a list. A click opens the list under the
// dropdown (above it when there is no room below), drawn over every other
// canvas, with a see-through blocker behind it: a click on an item picks it,
// a click anywhere else closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    UIEvent<int> onValueChanged;
    // Open for editing; call RefreshShownValue after changing it directly.
    std::vector<OptionData> options;

    // How the list looks.
    float itemHeight = 40.0f;
    float listPadding = 4.0f;
    float itemSpacing = 0.0f;  // between two items
    float listRadius = 0.0f;   // round corners of the list's box and of each item, canvas units; 0: square
    float itemRadius = 0.0f;
    int itemFontSize = 0;  // 0: the caption's size
    TextAnchor itemAlignment = TextAnchor::MiddleLeft;
    glm::vec4 listColor{0.12f, 0.12f, 0.12f, 0.96f};
    glm::vec4 itemColor{0.22f, 0.22f, 0.22f, 1.0f};
    glm::vec4 selectedItemColor{0.30f, 0.45f, 0.70f, 1.0f};
    glm::vec4 itemTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 selectedItemTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr int kListSortingOrder = 30000;

    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options; listeners hear of it when it changed.
    void set_value(int v);
    void SetValueWithoutNotify(int v);

    Text* captionText() const { return caption_.get(); }
    void set_captionText(Text* t);
    // Shows the chosen option's text in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_ != nullptr; }
    GameObject* listObject() const { return list_.get(); }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Set(int v, bool notify);
    void Choose(int index);

    int value_ = 0;
    Ref<Text> caption_;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine::ui
