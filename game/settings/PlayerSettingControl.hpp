#pragma once
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/settings/PlayerSettings.hpp"

namespace game {

// One row of the settings panel for one of the player's settings: a slider
// over its range, a toggle for on or off, or a button whose every tap picks
// the next choice (the next frame cap or text size). It shows the saved value when the panel is made
// and saves and applies every change at once.
//
// A key's row is a button: a tap (or Enter, or the pad's A) and it waits for
// the next key pressed, which it binds (PlayerSettings::BindKey); Escape, the
// pad's B or a finger elsewhere leave the key as it was. It shows the key as
// it is whenever a setting changes (a trade with another row, a reset).
class PlayerSettingControl : public engine::Component {
public:
    PlayerSettings::Id setting = PlayerSettings::Id::MasterVolume;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::Button> button;
    // The value as words ("100%", "0.05 g", "On", "60 fps").
    engine::Ref<engine::ui::Text> valueText;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // One press of the gamepad or an arrow key moves the slider this far.
    float step() const { return static_cast<float>(PlayerSettings::Of(setting).step); }
    bool waitingForKey() const { return waiting_; }

    // A key row of the current world waits for its key, or took it this
    // frame: the menus' keys and pad are not theirs then.
    static bool TakesKeys();

private:
    void Show();
    void WaitForKey();
    void StopWaiting();

    bool waiting_ = false;
    std::uint64_t waitFrom_ = 0;  // the frame of the tap: its own key is not the one bound
    unsigned shownChanges_ = 0;
};

}  // namespace game
