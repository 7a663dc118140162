#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
}

namespace game {

// Per level: whether the level's drop point drops obstacles at all.
class RingLevelConditions : public engine::Component {
public:
    engine::Ref<engine::GameObject> FallingPoint;  // the level's drop point
    bool IsFalling = false;                        // true: the level drops obstacles

    void Start() override;
};

}  // namespace game
