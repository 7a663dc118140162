#pragma once
// A level driven by the autopilot, with no game rules in it: for looking at a
// level (the "level:M:N" tool scenes), for proving it can be finished, and for
// measuring the drive. It keeps the order the game keeps: checkpoints one at a
// time, "OnFinish" arms the finish, the finish or water ends it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "scenes/levels/levels.hpp"

namespace engine {
class World;
}
namespace vehicle_physics {
class Autopilot;
class VehicleController;
}  // namespace vehicle_physics

namespace scenes {

// On the vehicle: hears its trigger contacts and moves the autopilot's target on.
class LevelWalker final : public engine::Component {
public:
    LevelParts parts;
    engine::Ref<vehicle_physics::Autopilot> autopilot;
    std::size_t next = 0;   // checkpoint to collect next
    bool armed = false;     // "OnFinish" passed
    bool finished = false;
    bool inWater = false;
    double startTime = 0.0;
    double endTime = 0.0;   // game time the drive ended
    std::vector<std::string> journal;  // "CheckPoint1", "OnFinish", "Finish", "Water1", in the order entered

    bool over() const { return finished || inWater; }
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Aim();
};

struct DriveOptions {
    bool visuals = false;  // the vehicle's model, sounds and effects
};

// Builds, in the current world: the landscape (modes 1 and 2), the level
// (switched on), vehicle 1..5 at its start with an autopilot and a walker.
// Null (logged) when the level cannot be built.
LevelWalker* BuildLevelDrive(int mode, int number, int vehicle, const DriveOptions& options = {});

// Registers "level:M:N" for every shipped level: the drive with a sun, a sky
// and a chase camera, with vehicle 1 .. 5 (--car).
void RegisterLevelTools(engine::World& world, int vehicle = 1);

}  // namespace scenes
