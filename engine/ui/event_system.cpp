/*
 * Turns the frame's touches into pointer events, then draws the canvases and runs the
 * immediate-mode GUI. State is kept per finger id in pointers_ from the first sight of a finger to
 * its end. For each touch a raycast finds the object under it, Hover updates enter and exit, Press
 * or Move follows, and Release closes the press with a click, a drop or neither. A finger that
 * disappears without an end is released as cancelled, so handlers are not left waiting.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <set>

#include "engine/core/guarded.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/intent.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/draw2d.hpp"
#include "engine/ui/event_interfaces.hpp"
#include "engine/ui/execute_events.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/layout.hpp"

namespace engine::ui {
namespace {

GameObject* ParentOf(GameObject* go) {
    Transform* p = go->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

// The platform's passing notice, low in the middle of the screen above
// everything else, sized to the screen like a phone's toast.
void DrawNotice(const std::string& text) {
    glm::vec2 screen = Screen::size();
    // Sizes are written for a screen 720 high: at 1080 the unit is 1.5, the box 540 by 108 and its
    // top at 1080 - 108 - 165 = 807.
    float unit = screen.y / 720.0f;
    GUIStyle style;
    style.fontSize = static_cast<int>(30.0f * unit);
    style.alignment = TextAnchor::MiddleCenter;
    style.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    style.background = {0.05f, 0.05f, 0.05f, 0.85f};
    float w = 360.0f * unit, h = 72.0f * unit;
    GUI::Box(Rect(0.5f * (screen.x - w), screen.y - h - 110.0f * unit, w, h), text, style);
}

}  // namespace

// Has to run before Interface, or the quads added there are wiped.
void EventSystem::BeginFrame() {
    // Headless there is no renderer to clear the overlay after drawing it: the
    // list starts empty each frame here, and holds the frame's quads afterwards.
    DrawList2D::Overlay().Clear();
}

void EventSystem::Interface() {
    if (sendPointerEvents) {
        ProcessPointers();
    } else {
        // When events are switched off, fingers still held are cancelled: handlers get their up,
        // end-drag and exit, but no click. If events are switched on again, a finger still down
        // counts as a new press.
        for (auto& [id, p] : pointers_) {
            Release(p, nullptr, true);
            Hover(p, nullptr);
        }
        pointers_.clear();
    }
    // Comes after the events, so what handlers changed can show in the same frame.
    if (drawOverlay) DrawCanvases(*world());
    RunOnGui();
}

std::vector<RaycastResult> EventSystem::RaycastAll(World& world, glm::vec2 screenPosition) {
    std::vector<RaycastResult> out;
    int depth = 0;
    for (const DrawItem& item : Layout::RaycastItems(world, screenPosition)) {
        RaycastResult r;
        r.gameObject = &item.graphic->gameObject();
        r.graphic = item.graphic;
        r.screenPosition = screenPosition;
        r.depth = depth++;
        r.sortingOrder = item.sortingOrder;
        out.push_back(r);
    }
    return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (!world()) return false;
    // Asked from Update, before this frame's events: look at the fingers now.
    for (const Touch& t : Input::touches())
        if ((pointerId < 0 || t.fingerId == pointerId) && !RaycastAll(*world(), t.position).empty()) return true;
    return false;
}

// The result points into the stored entry, which is erased when the finger lifts, so do not keep
// it.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::ProcessPointers() {
    std::vector<Touch> touches = Input::touches();
    std::set<int> seen;
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        bool known = pointers_.count(t.fingerId) > 0;
        bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A cancelled finger that was never tracked has nothing to undo. One first seen as it ends
        // still gets its press and release in this pass, and so can click.
        if (!known && t.phase == TouchPhase::Canceled) continue;

        Pointer& p = pointers_[t.fingerId];
        PointerEventData& d = p.data;
        d.pointerId = t.fingerId;
        d.position = t.position;
        d.delta = known ? t.deltaPosition : glm::vec2(0.0f);
        auto hits = RaycastAll(*world(), t.position);
        d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        GameObject* over = d.pointerCurrentRaycast.gameObject.get();

        // A finger first met in mid-move has no press to continue, so it starts one here.
        if (t.phase == TouchPhase::Began || !known) {
            if (p.pressed) Release(p, over, true);  // a finger id reused without our seeing its end
            Hover(p, over);
            Press(p, over);
        } else {
            Hover(p, over);
            Move(p);
        }
        if (ends) {
            // Released while still hovered, then exited; the erase comes last because p and d
            // refer into the entry.
            Release(p, over, t.phase == TouchPhase::Canceled);
            Hover(p, nullptr);
            pointers_.erase(t.fingerId);
        }
    }
    // Fingers that vanished without an end (input dropped everything).
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Release(it->second, nullptr, true);
        Hover(it->second, nullptr);
        it = pointers_.erase(it);
    }
}

// Compares the chain from the hit object up to its topmost parent with the previous one, so
// parents shared by both hear nothing. Going from one button to another in the same panel sends an
// exit to the first and an enter to the second, and none to the panel.
void EventSystem::Hover(Pointer& p, GameObject* over) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = over; g; g = ParentOf(g)) chain.push_back(g);
    auto contains = [](const std::vector<Ref<GameObject>>& v, GameObject* g) {
        return std::any_of(v.begin(), v.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
    };
    std::vector<Ref<GameObject>> old;
    // The new chain is in place before any handler runs, and both lists hold Refs because a
    // handler may destroy objects further along.
    old.swap(p.hovered);
    p.hovered = chain;
    p.data.pointerEnter = over;
    for (auto& r : old)
        if (GameObject* g = r.get(); g && !contains(chain, g))
            ExecuteEvents::Execute<IPointerExitHandler>(
                g, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (auto& r : chain)
        if (GameObject* g = r.get(); g && !contains(old, g))
            ExecuteEvents::Execute<IPointerEnterHandler>(
                g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::Press(Pointer& p, GameObject* over) {
    PointerEventData& d = p.data;
    // Reset before the handlers run, since they may change it: one told of a potential drag can
    // clear useDragThreshold to start on the first movement.
    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    d.used = false;
    d.delta = {0.0f, 0.0f};
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    p.pressed = true;

    GameObject* target = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Something that only takes clicks still owns the press.
    if (!target) target = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    d.pointerPress = target;
    d.rawPointerPress = over;
    // The drag target is fixed at the press, whatever the finger slides over later.
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    d.pointerDrag = drag;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Move(Pointer& p) {
    PointerEventData& d = p.data;
    if (!p.pressed || !d.IsPointerMoving()) return;
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        // Measured from the press, not the last position, so slow moves add up: with a threshold
        // of 10, an offset of (6, 8) is just enough.
        bool far = glm::length(d.position - d.pressPosition) >= pixelDragThreshold;
        if (d.useDragThreshold && !far) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // A drag taken by something else (a scrolling panel under a button)
        // ends the press on the button without a click.
        if (GameObject* press = d.pointerPress.get(); press && press != drag) {
            // With pointerPress cleared below, Release sends this object no second up and no
            // click.
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress.reset();
            d.rawPointerPress.reset();
        }
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(Pointer& p, GameObject* over, bool canceled) {
    PointerEventData& d = p.data;
    if (!p.pressed) return;
    p.pressed = false;
    GameObject* press = d.pointerPress.get();
    if (press)
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Looked up under the finger now and compared with the press, so sliding off a button before
    // lifting gives no click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (!canceled && press && press == clickHandler && d.eligibleForClick) {
        float now = Time::unscaledTime();
        d.clickCount = now - d.clickTime < 0.3f ? d.clickCount + 1 : 1;
        d.clickTime = now;
        ExecuteEvents::Execute<IPointerClickHandler>(press,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (!canceled && d.dragging && over) {
        // Runs before the end-drag and the reset, so the drop target can still read pointerDrag.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    // Also sent on cancel, so a drag that began gets its end as long as its object lives.
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
}

void EventSystem::DrawCanvases(World& world) {
    auto& list = DrawList2D::Overlay();
    for (const DrawItem& item : Layout::CollectGraphics(world)) {
        Guarded("drawing", *item.graphic, [&] { item.graphic->Populate(list, item.drawNode); });
    }
}

void EventSystem::RunOnGui() {
    World* w = world();
    if (!w) return;
    GUI::BeginPass();
    w->ForEachActive(Component::kOnGUI, [](Component& c) { Guarded("OnGUI", c, [&] { c.OnGUI(); }); });
    // Drawn last, to lie over whatever the OnGUI calls added.
    if (auto notice = platform::CurrentNotice(Time::unscaledTime())) DrawNotice(*notice);
    GUI::EndPass();
}

}  // namespace engine::ui
