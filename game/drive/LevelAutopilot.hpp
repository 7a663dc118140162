#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace vehicle_physics {
class Autopilot;
}

namespace game {

class levelManager;

// On a level object, next to its autopilot: while switched on, tells the
// autopilot where the drive goes next - the current checkpoint, then the
// "OnFinish" trigger, then the finish once it is armed.
class LevelAutopilot : public engine::Component {
public:
    engine::Ref<levelManager> level;
    engine::Ref<vehicle_physics::Autopilot> autopilot;
    engine::Ref<engine::GameObject> OnFinish;
    engine::Ref<engine::GameObject> Finish;

    // The active level's, or nullptr.
    static LevelAutopilot* Active();

    void SetOn(bool on);
    bool on() const;
    // Where the drive goes next: the current checkpoint, then "OnFinish",
    // then the finish once it is armed.
    std::optional<glm::vec3> NextStop() const;

    void Update() override;

private:
    bool finishArmed() const;
};

}  // namespace game
