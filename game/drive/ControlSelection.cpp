/*
 * Polls the play screen's scheme number every frame and, when it has changed, swaps the button's
 * icon and recolours the lamps.
 */
#include "game/drive/ControlSelection.hpp"

#include "engine/ui/icons.hpp"
#include "game/drive/pLAYui.hpp"

namespace game {

void ControlSelection::Update() {
    int scheme = pLAYui::SchemeInUse();
    if (scheme == shown_) return;
    shown_ = scheme;
    namespace icons = engine::ui::icons;
    // The scheme number indexes this array and the lamps below, so their orders must agree: 2
    // gives the tilt icon and lights Tilt.
    const icons::Icon faces[pLAYui::kSchemes] = {icons::Steering(), icons::Arrows(), icons::Tilt(), icons::Stick()};
    if (Icon) Icon->set_shape(faces[scheme]);
    const engine::Ref<engine::GameObject>* lamps[pLAYui::kSchemes] = {&Steering, &Arrow, &Tilt, &Joystick};
    for (int i = 0; i < pLAYui::kSchemes; ++i)
        if (engine::GameObject* lamp = lamps[i]->get())
            if (auto* g = lamp->GetComponent<engine::ui::Graphic>()) g->set_color(i == scheme ? LitColor : UnlitColor);
}

}  // namespace game
