#pragma once
#include <iosfwd>
#include <optional>

#include "app/options.hpp"
#include "engine/core/object.hpp"

namespace engine {
class World;
}
namespace game {
class LevelAutopilot;
}

namespace app {

// What --level stores before the boot: the mode, its level and (with --car)
// the vehicle, as the menus would have; and the weather of --weather for the
// drives of `world`.
void StoreDriveChoice(engine::World& world, const Options& options);

// Opens the boot scene so the long-lived managers exist, then the play scene
// in its place, for a run started with --level.
void OpenDrive(engine::World& world);

// --autodrive: switches the autopilot on in every drive that starts, and
// tells when the drive has its result.
class AutoDrive {
public:
    explicit AutoDrive(const Options& options) : options_(options) {}

    // Before each frame: a new drive's autopilot is switched on once (a script may switch it off again).
    void BeforeFrame();
    // After a frame: once the drive's result is decided, prints
    // "complete MODE:LEVEL car N in T s" or "failed MODE:LEVEL car N at T s (water|time)"
    // and gives the exit status (0 complete, 1 failed); also 1 when the drive
    // went back to the menu for want of level data.
    std::optional<int> Result(engine::World& world, std::ostream& out) const;

private:
    const Options& options_;
    engine::Ref<game::LevelAutopilot> switchedOn_;
};

}  // namespace app
