#pragma once
#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"

namespace engine::ui {

class Graphic;

// One graphic under a screen point. Lower `depth` is nearer the player: 0 is
// the topmost hit.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    glm::vec2 screenPosition{0.0f};
    int depth = -1;
    int sortingOrder = 0;  // of the canvas it was drawn with

    bool isValid() const { return gameObject != nullptr; }
};

// What a pointer (a finger; on desktop the mouse as finger 0) is doing, as the
// handlers see it. Positions are screen pixels with the origin at the bottom-left.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};          // movement since the last frame
    glm::vec2 pressPosition{0.0f};  // where it went down

    Ref<GameObject> pointerEnter;     // deepest object it is over
    Ref<GameObject> pointerPress;     // object that took the press
    Ref<GameObject> rawPointerPress;  // object hit at the press, handler or not
    Ref<GameObject> pointerDrag;      // object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool eligibleForClick = false;
    bool dragging = false;
    // Sliders turn it off so the handle follows the finger from the first pixel.
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;  // unscaled time of the last click

    // A handler may mark the event as dealt with; the system does not look at it,
    // handlers further on may.
    bool used = false;
    void Use() { used = true; }
    bool IsPointerMoving() const { return delta != glm::vec2(0.0f); }
};

}  // namespace engine::ui
