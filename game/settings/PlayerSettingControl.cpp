#include "game/settings/PlayerSettingControl.hpp"

#include <cmath>

namespace game {

void PlayerSettingControl::Awake() {
    const PlayerSettings::Info& info = PlayerSettings::Of(setting);
    if (auto* s = slider.get()) {
        s->set_wholeNumbers(true);
        s->set_minValue(static_cast<float>(info.min));
        s->set_maxValue(static_cast<float>(info.max));
        s->SetValueWithoutNotify(static_cast<float>(PlayerSettings::Get(setting)));
        engine::Ref<PlayerSettingControl> me(this);
        s->onValueChanged.AddListener([me](float v) {
            if (!me) return;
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
            PlayerSettings::Set(me->setting, PlayerSettings::Next(me->setting));
            me->Show();
        });
    }
    Show();
}

void PlayerSettingControl::Show() {
    if (valueText) valueText->set_text(PlayerSettings::Shown(setting));
}

}  // namespace game
