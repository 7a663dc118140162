/*
 * Decides on waking whether the save is new enough to need the driving hint, then on each frame
 * either puts the card away or refreshes its words. Update checks for a tap, key, pad button or
 * enough speed before it touches the texts, and Dismiss stores the seen mark, so Awake keeps the
 * card off in later drives. The words come from static functions that turn a scheme number into
 * text.
 */
#include "game/drive/ControlsHint.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/ui_query.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/drive/playerController.hpp"
#include "game/state/SavedKeys.hpp"

namespace game {

namespace {

using Key = SavedKeys::Id;

// Phones steer by touch alone; a desktop build drives by keys as well.
#if defined(__ANDROID__)
constexpr bool kKeyboard = false;
#else
constexpr bool kKeyboard = true;
#endif

void Show(engine::ui::Text* t, const std::string& s) {
    if (t && t->text() != s) t->set_text(s);
}

}  // namespace

std::string ControlsHint::SteerWords(int scheme) {
    switch (scheme) {
        case 1: return "Steer: hold the arrows";
        case 2: return "Tilt to steer, brake here";
        case 3: return "The stick: steer, gas and brake";
        default: return "Steer: turn the wheel";
    }
}

// The wheel and the arrows go with the same pedals, so 0 and 1 share the default, as does a number
// outside the range.
std::string ControlsHint::PedalWords(int scheme) {
    switch (scheme) {
        case 2: return "Gas here, the handbrake above";
        case 3: return "The handbrake, for tight turns";
        default: return "Pedals: gas, brake, reverse";
    }
}

std::string ControlsHint::KeyWords(int scheme) {
    std::string keys = "Keys: \u2191 W gas   \u2193 S brake   \u2190 \u2192 A D steer   Space handbrake   M map   Esc pause";
    if (scheme == 2) keys += "   Q E tilt";
    return keys;
}

void ControlsHint::Awake() {
    bool fresh = !SavedKeys::Has(Key::ControlsHintSeen) && !SavedKeys::Has(Key::ControlNo);
    gameObject().SetActive(fresh);
}

bool ControlsHint::Tapped() const {
    // On the scheme button, or anything of it.
    auto onScheme = [this](glm::vec2 at) {
        engine::GameObject* top = engine::ui::RaycastTopmost(at);
        // The topmost hit may be a label or icon inside the button, so its parents are climbed
        // until the button or the root is reached. With SchemeButton unset nothing matches, and a
        // tap there dismisses too.
        for (engine::Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
            if (SchemeButton && &t->gameObject() == SchemeButton.get()) return true;
        return false;
    };
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began && !onScheme(t.position)) return true;
    if (engine::Input::GetMouseButtonDown(0) && !onScheme(engine::Input::mousePosition())) return true;
    for (int k = static_cast<int>(engine::KeyCode::A); k < static_cast<int>(engine::KeyCode::Count); ++k)
        if (engine::Input::GetKeyDown(static_cast<engine::KeyCode>(k))) return true;
    for (int b = 0; b < static_cast<int>(engine::GamepadButton::Count); ++b)
        if (engine::Input::GetGamepadButtonDown(static_cast<engine::GamepadButton>(b))) return true;
    return false;
}

void ControlsHint::Update() {
    if (!driver_ || !driver_->isActiveAndEnabled()) driver_ = engine::FindObjectOfType<playerController>();
    // Speed is the length of the whole velocity times 3.6: 5 m/s gives 18 and leaves the card up,
    // 6 m/s gives 21.6 and dismisses it. With no vehicle or body found it stays 0.
    float kmh = 0.0f;
    if (playerController* pc = driver_.get())
        if (auto* rb = pc->gameObject().GetComponent<engine::Rigidbody>()) kmh = glm::length(rb->velocity()) * 3.6f;
    if (Tapped() || kmh > kDrivingOff) {
        Dismiss();
        return;
    }
    int scheme = pLAYui::SchemeInUse();
    Show(SteerText.get(), SteerWords(scheme));
    Show(PedalsText.get(), PedalWords(scheme));
    if (KeysText) {
        KeysText->gameObject().SetActive(kKeyboard);
        Show(KeysText.get(), KeyWords(scheme));
    }
}

void ControlsHint::Dismiss() {
    SavedKeys::SetInt(Key::ControlsHintSeen, 1);
    gameObject().SetActive(false);
}

}  // namespace game
