#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/vector_shape.hpp"

namespace game {

// The scheme button's face: the icon of the control scheme in use and, of
// its four lamps, the one of that scheme lit. It shows only: the scheme
// itself is the play screen's (pLAYui::SetMobileController), and the face
// follows whatever set it.
class ControlSelection : public engine::Component {
public:
    // One lamp per scheme, in the order the button steps through them (pLAYui::kSchemes).
    engine::Ref<engine::GameObject> Steering;
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<engine::GameObject> Tilt;
    engine::Ref<engine::GameObject> Joystick;
    engine::Ref<engine::ui::ShapeImage> Icon;
    glm::vec4 LitColor{1.0f};
    glm::vec4 UnlitColor{1.0f, 1.0f, 1.0f, 0.3f};

    void Update() override;

    // The scheme shown, as pLAYui::SchemeInUse numbers it; -1 before the first frame.
    int shown() const { return shown_; }

private:
    int shown_ = -1;
};

}  // namespace game
