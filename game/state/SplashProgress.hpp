#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"

namespace game {

// Fills the boot screen's loading bar over the boot wait, so the player sees
// the game is on its way.
class SplashProgress : public engine::Component {
public:
    engine::Ref<engine::ui::Image> Fill;
    float Seconds = 2.0f;

    void Update() override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace game
