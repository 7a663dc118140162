#pragma once
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace engine::ui {

// The UI's part of the frame. Add it to the world after the input system:
//
//   BeginFrame  clears the overlay draw list for this frame;
//   Interface   turns this frame's touches (the desktop mouse is finger 0)
//               into pointer events on the canvases, then fills the overlay
//               with every visible graphic, then runs every active
//               component's OnGUI, whose controls draw after the canvases.
//
// Each finger has its own target. Per finger, in order: PointerEnter/Exit as
// it comes onto or leaves objects (touches have no hover: exit comes at the
// lift), PointerDown to the topmost raycast target under it or the nearest
// parent that handles it, BeginDrag/Drag once it moves past the drag
// threshold, PointerUp to what took the down, PointerClick when it is lifted
// over the same handler that took the down, EndDrag.
//
// What a finger can hit: graphics with raycastTarget on, whose objects are
// active, on enabled canvases. An inactive object is not there at all: a tap
// goes to whatever is under it. A widget that is not interactable (or whose
// component is disabled) still covers what is under it; a disabled widget
// component passes the event on to the parent's handler, as if it were absent.
class EventSystem final : public WorldSystem {
public:
    // Pixels a finger must move before a press turns into a drag.
    float pixelDragThreshold = 10.0f;
    // Off: no pointer events (the overlay is still drawn and OnGUI still runs).
    bool sendPointerEvents = true;
    // Off: the canvases are not drawn into the overlay each frame, for a run
    // with no screen to show them on. Taps and RaycastAll still lay out what
    // they ask about, and OnGUI still runs.
    bool drawOverlay = true;

    void BeginFrame() override;
    void Interface() override;

    // Whether the finger (-1: any finger down now) is over a raycast target,
    // so driving code can leave touches on the UI alone.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The state of a finger that is down, or nullptr.
    const PointerEventData* GetPointer(int pointerId) const;

    // Raycast targets of `world` under a screen point (bottom-left origin), topmost first.
    static std::vector<RaycastResult> RaycastAll(World& world, glm::vec2 screenPosition);

    // The overlay work, apart from input, for tools that want a picture of
    // the UI between frames.
    static void DrawCanvases(World& world);

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // from the object under it up to the root
        bool pressed = false;
    };
    void ProcessPointers();
    void Press(Pointer& p, GameObject* over);
    void Move(Pointer& p);
    void Release(Pointer& p, GameObject* over, bool canceled);
    void Hover(Pointer& p, GameObject* over);
    void RunOnGui();

    std::map<int, Pointer> pointers_;
};

}  // namespace engine::ui
