#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/text.hpp"

namespace game {

class playerController;

// The first drive of a fresh save shows how to drive, on one card low in the
// middle between the steering and the pedals: how the scheme in use steers,
// what the pedals do, and on a computer the keys. A tap anywhere, a key or a
// pad's button puts it away for good ("ControlsHintSeen"); so does driving
// off, the controls being found. It takes no taps of its own: the tap that
// puts it away also reaches the control under the finger. A tap on the
// scheme button leaves it up, its words following the scheme shown.
class ControlsHint : public engine::Component {
public:
    engine::Ref<engine::GameObject> SchemeButton;
    engine::Ref<engine::ui::Text> SteerText;
    engine::Ref<engine::ui::Text> PedalsText;
    engine::Ref<engine::ui::Text> KeysText;  // shown where there is a keyboard

    // Faster than this, the player has found the pedals (km/h).
    static constexpr float kDrivingOff = 20.0f;

    // Before the play screen's start stores the first "ControlNo": a save
    // that has never started a drive, nor seen the hint, is a fresh one.
    void Awake() override;
    void Update() override;
    void Dismiss();

    // What the hint says for control scheme 0 .. 3 (the play screen's numbers).
    static std::string SteerWords(int scheme);
    static std::string PedalWords(int scheme);
    static std::string KeyWords(int scheme);

private:
    bool Tapped() const;
    engine::Ref<playerController> driver_;
};

}  // namespace game
