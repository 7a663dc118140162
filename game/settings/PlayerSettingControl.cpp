/*
 * Ties one settings row to PlayerSettings in both directions. Awake loads the saved value into
 * whichever of the slider, toggle and button is set, and adds listeners that write changes back.
 * Update compares the world's change count with the one last shown, so that rows follow changes
 * made elsewhere, and for a waiting key row it looks for the key to bind. Waiting rows are counted
 * in a state shared across the world, which TakesKeys reads.
 */
#include "game/settings/PlayerSettingControl.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace game {
namespace {

// The world's key row waiting for a key, and the last frame one took a key.
struct KeyWait {
    int waiting = 0;
    // The largest 64-bit number, which no real frame reaches, stands for "none yet"; a 0 would
    // match frame 0.
    std::uint64_t tookAt = ~std::uint64_t{0};
};

}  // namespace

bool PlayerSettingControl::TakesKeys() {
    const KeyWait& w = engine::CurrentState<KeyWait>();
    // The second test covers the rest of the frame that ended the wait: the count is already back
    // down, but the same key press can still be read.
    return w.waiting > 0 || w.tookAt == engine::Time::frameCount();
}

void PlayerSettingControl::Awake() {
    const PlayerSettings::Info& info = PlayerSettings::Of(setting);
    if (auto* s = slider.get()) {
        // Range before value: a value of 300 could otherwise be held to the slider's earlier
        // maximum.
        s->set_wholeNumbers(true);
        s->set_minValue(static_cast<float>(info.min));
        s->set_maxValue(static_cast<float>(info.max));
        s->SetValueWithoutNotify(static_cast<float>(PlayerSettings::Get(setting)));
        engine::Ref<PlayerSettingControl> me(this);
        s->onValueChanged.AddListener([me](float v) {
            // The listener may outlive this row, so it holds a reference that it tests before use.
            if (!me) return;
            // Rounded, because a plain cast would turn 74.99 into 74.
            PlayerSettings::Set(me->setting, static_cast<int>(std::lround(v)));
            me->Show();
        });
    }
    if (auto* t = toggle.get()) {
        t->SetIsOnWithoutNotify(PlayerSettings::Get(setting) != 0);
        engine::Ref<PlayerSettingControl> me(this);
        t->onValueChanged.AddListener([me](bool on) {
            if (me) PlayerSettings::Set(me->setting, on ? 1 : 0);
        });
    }
    if (auto* b = button.get()) {
        engine::Ref<PlayerSettingControl> me(this);
        b->onClick.AddListener([me] {
            if (!me) return;
            if (PlayerSettings::Of(me->setting).kind == PlayerSettings::Kind::Key) {
                me->WaitForKey();
                return;
            }
            PlayerSettings::Set(me->setting, PlayerSettings::Next(me->setting));
            me->Show();
        });
    }
    Show();
}

void PlayerSettingControl::Update() {
    if (!waiting_) {
        // A key's name changes with the layout too (the player switching
        // keyboards), which no setting counts.
        bool key = PlayerSettings::Of(setting).kind == PlayerSettings::Kind::Key;
        if (key && valueText && valueText->text() != engine::Input::KeyLabel(PlayerSettings::Key(setting)))
            Show();
        else if (shownChanges_ != PlayerSettings::changes(gameObject().world()))
            Show();
        return;
    }
    namespace Input = engine::Input;
    if (engine::Time::frameCount() == waitFrom_) return;
    bool cancel = Input::GetKeyDown(engine::KeyCode::Escape) || Input::GetGamepadButtonDown(engine::GamepadButton::East);
    for (const engine::Touch& t : Input::touches()) cancel = cancel || t.phase == engine::TouchPhase::Began;
    engine::KeyCode pressed = engine::KeyCode::None;
    // A cancel skips the search, and of two keys pressed in one frame the lower code wins.
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count) && !cancel; ++k)
        if (Input::GetKeyDown(static_cast<engine::KeyCode>(k))) {
            pressed = static_cast<engine::KeyCode>(k);
            break;
        }
    if (!cancel && pressed == engine::KeyCode::None) return;
    if (!cancel) PlayerSettings::BindKey(setting, pressed);
    // Set for a cancel too, so that the Escape which ends the wait is not also taken by a menu in
    // this frame.
    engine::CurrentState<KeyWait>().tookAt = engine::Time::frameCount();
    StopWaiting();
}

// A row hidden while it waits must give its count back, or TakesKeys would stay true.
void PlayerSettingControl::OnDisable() { StopWaiting(); }

void PlayerSettingControl::WaitForKey() {
    // Counted once per row: a second tap while waiting only moves waitFrom_ on.
    if (!waiting_) ++engine::CurrentState<KeyWait>().waiting;
    waiting_ = true;
    waitFrom_ = engine::Time::frameCount();
    if (valueText) valueText->set_text("Press a key");
}

void PlayerSettingControl::StopWaiting() {
    if (!waiting_) return;
    waiting_ = false;
    --engine::CurrentState<KeyWait>().waiting;
    Show();
}

void PlayerSettingControl::Show() {
    // Noted before the early return, so that a row without a text does not come back here every
    // frame.
    shownChanges_ = PlayerSettings::changes(gameObject().world());
    if (!valueText) return;
    bool key = PlayerSettings::Of(setting).kind == PlayerSettings::Kind::Key;
    valueText->set_text(key ? engine::Input::KeyLabel(PlayerSettings::Key(setting)) : PlayerSettings::Shown(setting));
}

}  // namespace game
