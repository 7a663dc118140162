#pragma once
#include "engine/core/component.hpp"

namespace game {

// The boot scene's only job: give the splash its moment, then open the menu.
class Loading : public engine::Component {
public:
    void Start() override;

    engine::Routine LoadingNextScene();
};

}  // namespace game
