#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/selectable.hpp"

namespace game {

// Menus by keyboard and gamepad, one per scene. What a finger could tap now
// (active, interactable, on screen, not covered) can take the focus; the
// d-pad, the left stick or the arrow keys move it to the nearest such widget
// that way, a frame shows where it is, and A or Enter taps it. B or Escape
// taps the panel's MenuBack button (during a drive: the pause button, and
// the gamepad's Start too). Enter with nothing focused taps the panel's
// biggest widget, its main way on. The mouse or a finger hides the frame.
//
// While a player vehicle drives (time running), the keys and the gamepad
// belong to the vehicle: only back, Start and the player's Pause key are
// heard (the Pause key backs out of the pause panel too). While a key row of
// the settings waits for its key, nothing is heard.
class MenuNavigation : public engine::Component {
public:
    glm::vec4 highlightColor{0.86f, 0.55f, 0.14f, 1.0f};
    float highlightWidth = 4.0f;  // pixels

    void Awake() override;
    void Update() override;

    // What has the focus, or nullptr; and whether its frame is shown.
    engine::ui::Selectable* focused() const { return focused_.get(); }
    bool highlightShown() const;

private:
    void Move(glm::vec2 direction);
    void Confirm();
    void Back();
    // The widget the panel starts at: the biggest, then the first in reading order.
    engine::ui::Selectable* DefaultFocus() const;
    bool Focusable(engine::ui::Selectable& s) const;
    void Focus(engine::ui::Selectable* s);
    // The panel's first stop, until the player moves the focus himself.
    void FocusDefault();
    void ShowHighlight();
    std::optional<glm::vec2> StickDirection();

    engine::Ref<engine::ui::Selectable> focused_;
    engine::Ref<engine::GameObject> highlight_;
    bool shown_ = false;
    bool stickHeld_ = false;
    bool defaulted_ = false;  // the focus is the panel's first stop, not the player's choice
};

}  // namespace game
