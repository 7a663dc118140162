/*
 * Handles Escape before hideCursor, so with hideCursor set the cursor ends the frame hidden and
 * locked even when Escape is pressed.
 */
#include "game/drive/VirtualCamera.hpp"

#include "engine/input/input.hpp"

namespace game {

void VirtualCamera::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        engine::Input::set_cursorLocked(false);
        engine::Input::set_cursorVisible(true);
    }
    if (hideCursor) {
        engine::Input::set_cursorVisible(false);
        engine::Input::set_cursorLocked(true);
    }
}

}  // namespace game
