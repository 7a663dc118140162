#include "game/menus/MenuNavigation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/execute_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_builder.hpp"
#include "engine/ui/ui_query.hpp"
#include "game/menus/MenuBack.hpp"
#include "game/settings/PlayerSettingControl.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {
namespace {

using engine::GamepadButton;
using engine::KeyCode;
namespace Input = engine::Input;

bool PadDown(GamepadButton b) { return Input::GetGamepadButtonDown(b); }

// Time runs and a player vehicle is on the road: keys and pad drive it.
bool Driving() {
    return vehicle_physics::VehicleController::ActivePlayer() != nullptr && engine::Time::timeScale() > 0.01f;
}

// A tap's click, without the finger: the same handlers a tap reaches.
void Click(engine::GameObject& go) {
    engine::ui::PointerEventData data;
    data.pointerId = -1;
    data.position = engine::ui::ScreenCenterOf(go).value_or(glm::vec2(0.0f));
    data.pointerPress = &go;
    data.eligibleForClick = true;
    engine::ui::ExecuteEvents::ExecuteHierarchy<engine::ui::IPointerClickHandler>(
        &go, [&](engine::ui::IPointerClickHandler& h) { h.OnPointerClick(data); });
}

float Area(const engine::ui::Rect& r) { return r.width * r.height; }

}  // namespace

void MenuNavigation::Awake() {
    // The frame is drawn in screen pixels over everything, drop-down lists included.
    namespace build = engine::ui::build;
    engine::GameObject* canvas = build::Canvas("FocusHighlight", engine::ui::Dropdown::kListSortingOrder + 1);
    canvas->GetComponent<engine::ui::Canvas>()->scaleMode = engine::ui::CanvasScaleMode::ConstantPixelSize;
    // Placed and sized on the focused widget each time it is shown.
    engine::GameObject* frame = build::Rect(canvas, "Frame", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    struct Edge {
        const char* name;
        glm::vec2 min, max, pivot, size;
    };
    const float w = highlightWidth;
    for (const Edge& e : {Edge{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, w}}, Edge{"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, w}},
                          Edge{"Left", {0, 0}, {0, 1}, {0, 0.5f}, {w, 0}}, Edge{"Right", {1, 0}, {1, 1}, {1, 0.5f}, {w, 0}}}) {
        build::Image(build::Rect(frame, e.name, e.min, e.max, e.size, {0, 0}, e.pivot), highlightColor, false);
    }
    highlight_ = canvas;
    canvas->SetActive(false);
}

bool MenuNavigation::highlightShown() const { return highlight_ && highlight_->activeSelf(); }

void MenuNavigation::Update() {
    // A row waiting for the key to bind takes every key, Escape and B included.
    if (PlayerSettingControl::TakesKeys()) {
        ShowHighlight();
        return;
    }
    // A finger or the mouse takes over: the frame goes until a key or the pad is used again.
    if (Input::mouseMoved() || Input::touchCount() > 0) shown_ = false;
    // The player's own pause key pauses a drive, and goes on with it, as Escape does.
    bool pauseKey = vehicle_physics::VehicleController::ActivePlayer() != nullptr &&
                    PlayerSettings::KeyDown(PlayerSettings::Id::KeyPause);
    bool back = Input::GetKeyDown(KeyCode::Escape) || PadDown(GamepadButton::East) || pauseKey;
    if (Driving()) {
        if (back || PadDown(GamepadButton::Start)) Back();
        shown_ = false;
    } else if (back) {
        Back();
    } else if (Input::GetKeyDown(KeyCode::Return) || PadDown(GamepadButton::South)) {
        Confirm();
    } else {
        std::optional<glm::vec2> way;
        if (PadDown(GamepadButton::DPadUp) || Input::GetKeyDown(KeyCode::UpArrow)) way = glm::vec2(0, 1);
        if (PadDown(GamepadButton::DPadDown) || Input::GetKeyDown(KeyCode::DownArrow)) way = glm::vec2(0, -1);
        if (PadDown(GamepadButton::DPadLeft) || Input::GetKeyDown(KeyCode::LeftArrow)) way = glm::vec2(-1, 0);
        if (PadDown(GamepadButton::DPadRight) || Input::GetKeyDown(KeyCode::RightArrow)) way = glm::vec2(1, 0);
        if (auto stick = StickDirection()) way = stick;
        if (way) Move(*way);
    }
    ShowHighlight();
}

std::optional<glm::vec2> MenuNavigation::StickDirection() {
    glm::vec2 v{Input::GetGamepadAxis(engine::GamepadAxis::LeftX), Input::GetGamepadAxis(engine::GamepadAxis::LeftY)};
    // Once per push: the stick has to come back near the middle before it moves the focus again.
    float m = std::max(std::abs(v.x), std::abs(v.y));
    if (m < 0.3f) stickHeld_ = false;
    if (stickHeld_ || m < 0.6f) return std::nullopt;
    stickHeld_ = true;
    return std::abs(v.x) > std::abs(v.y) ? glm::vec2(v.x > 0 ? 1 : -1, 0) : glm::vec2(0, v.y > 0 ? 1 : -1);
}

bool MenuNavigation::Focusable(engine::ui::Selectable& s) const {
    if (!s.isActiveAndEnabled() || !s.IsInteractable()) return false;
    auto r = engine::ui::ScreenRectOf(s.gameObject());
    if (!r) return false;
    glm::vec2 c = r->center();
    glm::vec2 screen = Input::screenSize();
    if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return false;
    // A see-through blocker behind a drop-down list covers the screen: it is no place to stand.
    if (Area(*r) >= 0.9f * screen.x * screen.y) return false;
    return engine::ui::IsReachable(s.gameObject());
}

engine::ui::Selectable* MenuNavigation::DefaultFocus() const {
    engine::ui::Selectable* best = nullptr;
    engine::ui::Rect bestRect;
    for (engine::ui::Selectable* s : gameObject().world().FindObjectsOfType<engine::ui::Selectable>()) {
        if (!Focusable(*s)) continue;
        engine::ui::Rect r = *engine::ui::ScreenRectOf(s->gameObject());
        if (best) {
            float a = Area(r), b = Area(bestRect);
            bool bigger = a > b * 1.01f;
            bool same = !bigger && a >= b * 0.99f;
            bool earlier = r.center().y > bestRect.center().y + 1.0f ||
                           (std::abs(r.center().y - bestRect.center().y) <= 1.0f && r.center().x < bestRect.center().x);
            if (!bigger && !(same && earlier)) continue;
        }
        best = s;
        bestRect = r;
    }
    return best;
}

void MenuNavigation::Focus(engine::ui::Selectable* s) {
    focused_ = s;
    shown_ = s != nullptr;
    defaulted_ = false;
}

void MenuNavigation::FocusDefault() {
    Focus(DefaultFocus());
    defaulted_ = true;
}

void MenuNavigation::Move(glm::vec2 direction) {
    engine::ui::Selectable* from = focused_.get();
    if (!from || !Focusable(*from) || !shown_) {
        // The first press only shows where the focus is.
        if (from && Focusable(*from))
            Focus(from);
        else
            FocusDefault();
        return;
    }
    // A slider takes left and right for its value.
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(from); slider && direction.y == 0.0f) {
        float span = slider->maxValue() - slider->minValue();
        float step = slider->wholeNumbers() ? std::max(1.0f, std::round(span / 20.0f)) : span / 20.0f;
        if (auto* row = slider->gameObject().GetComponent<PlayerSettingControl>()) step = row->step();
        slider->set_value(slider->value() + step * direction.x);
        return;
    }
    glm::vec2 c = engine::ui::ScreenRectOf(from->gameObject())->center();
    engine::ui::Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::ui::Selectable* s : gameObject().world().FindObjectsOfType<engine::ui::Selectable>()) {
        if (s == from || !Focusable(*s)) continue;
        glm::vec2 v = engine::ui::ScreenRectOf(s->gameObject())->center() - c;
        float along = glm::dot(v, direction);
        float aside = glm::length(v - along * direction);
        // Only what lies that way, within 45 degrees; straight ahead beats nearer but off to the side.
        if (along <= 1.0f || aside > along) continue;
        float score = along + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    // Off the bottom of a column onto the top of the next one, and back up:
    // a column of sliders, whose left and right are taken, is no dead end.
    if (!best && direction.y != 0.0f) {
        float side = direction.y < 0.0f ? 1.0f : -1.0f;
        for (engine::ui::Selectable* s : gameObject().world().FindObjectsOfType<engine::ui::Selectable>()) {
            if (s == from || !Focusable(*s)) continue;
            glm::vec2 v = engine::ui::ScreenRectOf(s->gameObject())->center() - c;
            if (v.x * side <= 1.0f) continue;
            // The nearest column, then the far end of it from where the focus leaves.
            float score = std::round(std::abs(v.x) / 40.0f) * 1e5f + v.y * direction.y;
            if (score < bestScore) {
                bestScore = score;
                best = s;
            }
        }
    }
    if (best) Focus(best);
}

void MenuNavigation::Confirm() {
    engine::ui::Selectable* target = focused_.get();
    if (!target || !Focusable(*target) || !shown_) target = DefaultFocus();
    if (!target) return;
    Click(target->gameObject());
    // An opened list: the focus goes to the option chosen now.
    if (auto* dropdown = dynamic_cast<engine::ui::Dropdown*>(target); dropdown && dropdown->IsExpanded()) {
        std::string prefix = "Item " + std::to_string(dropdown->value()) + ":";
        for (engine::Transform* child : dropdown->listObject()->transform().children())
            if (child->gameObject().name().rfind(prefix, 0) == 0)
                if (auto* item = child->gameObject().GetComponent<engine::ui::Selectable>()) {
                    Focus(item);
                    return;
                }
    }
    // Wherever the tap led, the frame follows (to the new panel's first stop if this one went).
    Focus(target);
}

void MenuNavigation::Back() {
    // An open list closes first, as a tap beside it would.
    for (engine::ui::Dropdown* d : gameObject().world().FindObjectsOfType<engine::ui::Dropdown>())
        if (d->IsExpanded()) {
            d->Hide();
            Focus(d);
            return;
        }
    for (MenuBack* b : gameObject().world().FindObjectsOfType<MenuBack>()) {
        auto* s = b->gameObject().GetComponent<engine::ui::Selectable>();
        if (!s || !Focusable(*s)) continue;
        Click(b->gameObject());
        return;
    }
}

void MenuNavigation::ShowHighlight() {
    if (!highlight_) return;
    engine::ui::Selectable* s = focused_.get();
    if (shown_ && (defaulted_ || !s || !Focusable(*s))) {
        // The panel changed under the focus: it moves to the new panel's first
        // stop, looked for again each frame until the player moves it, so a
        // panel still sliding in has its first stop, not what came in first.
        s = DefaultFocus();
        focused_ = s;
        defaulted_ = true;
    }
    bool show = shown_ && s;
    if (highlight_->activeSelf() != show) highlight_->SetActive(show);
    if (!show) return;
    engine::ui::Rect r = *engine::ui::ScreenRectOf(s->gameObject());
    engine::GameObject* frame = &highlight_->transform().children().front()->gameObject();
    auto& rt = engine::ui::RectTransform::Of(*frame);
    glm::vec2 pad{highlightWidth + 2.0f};
    rt.set_anchoredPosition(r.min() - pad);
    rt.set_sizeDelta(r.size() + 2.0f * pad);
}

}  // namespace game
