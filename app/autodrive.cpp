#include "app/autodrive.hpp"

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/core/world.hpp"
#include "game/drive/LevelAutopilot.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/state/ChosenDrive.hpp"
#include "game/state/LevelRecord.hpp"
#include "game/state/SavedKeys.hpp"
#include "game/state/SharedFlags.hpp"

namespace app {

void StoreDriveChoice(engine::World& world, const Options& o) {
    if (!o.level) return;
    using Key = game::SavedKeys::Id;
    const game::SavedKeys::ModeKeys* mode = game::SavedKeys::OfMode(o.level->mode);
    if (!mode) return;  // --level takes modes 1 to 3 only
    game::SavedKeys::SetInt(Key::Mode, mode->mode);
    game::SavedKeys::SetInt(mode->level, o.level->level);
    // A fresh save has no vehicle until the garage stores the first one; the
    // drive skips the menu, so it stores the same one, as the garage would.
    if (o.car)
        game::SavedKeys::SetInt(Key::Car, *o.car);
    else
        game::SavedKeys::CreateIfMissing(Key::Car);
    if (o.weather) game::SharedFlags::Of(world).WhichWeather = *o.weather;
}

void OpenDrive(engine::World& world) {
    world.LoadSceneNow(0);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
}

void AutoDrive::BeforeFrame() {
    if (!options_.autodrive) return;
    game::LevelAutopilot* pilot = game::LevelAutopilot::Active();
    // Remembering the pilot makes this act once per drive, so switching it off later is not undone
    // on the next frame.
    if (!pilot || pilot == switchedOn_.get()) return;
    pilot->SetOn(true);
    switchedOn_ = pilot;
}

std::optional<int> AutoDrive::Result(engine::World& world, std::ostream& out) const {
    if (!options_.level) return std::nullopt;
    char drive[32];
    std::snprintf(drive, sizeof drive, "%d:%d", options_.level->mode, options_.level->level);
    if (world.activeSceneName() != "PlayScene") {
        out << "failed " << drive << ": no level data" << std::endl;
        return 1;
    }
    auto* play = world.FindObjectOfType<game::pLAYui>();
    // The play screen's scene always holds the drive's choice: the vehicle driven.
    auto* chosen = world.FindObjectOfType<game::ChosenDrive>();
    if (!play || !chosen || play->result() == game::pLAYui::Result::None) return std::nullopt;
    using R = game::pLAYui::Result;
    char line[128];
    int car = chosen->vehicle;
    // In hundredths as the store keeps a best time, so the two never differ by a rounding.
    int t = game::LevelRecord::Hundredths(play->resultTime());
    if (play->result() == R::Complete)
        std::snprintf(line, sizeof line, "complete %s car %d in %d.%02d s", drive, car, t / 100, t % 100);
    else
        std::snprintf(line, sizeof line, "failed %s car %d at %d.%02d s (%s)", drive, car, t / 100, t % 100,
                      play->result() == R::FailedWater ? "water" : "time");
    out << line << std::endl;
    return play->result() == R::Complete ? 0 : 1;
}

}  // namespace app
