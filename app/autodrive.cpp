#include "app/autodrive.hpp"

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/core/world.hpp"
#include "engine/store/store.hpp"
#include "game/drive/LevelAutopilot.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/drive/playerController.hpp"
#include "game/state/SavedValues.hpp"

namespace app {

void StoreDriveChoice(const Options& o) {
    if (!o.level) return;
    engine::Prefs::SetInt("Mode", o.level->mode);
    engine::Prefs::SetInt(game::playerController::LevelKey(o.level->mode), o.level->level);
    // A fresh save has no "Car" until the garage stores the first vehicle; the
    // drive skips the menu, so it stores the same one, as the garage would.
    if (o.car)
        engine::Prefs::SetInt("Car", *o.car);
    else if (!engine::Prefs::HasKey("Car"))
        engine::Prefs::SetInt("Car", 1);
    if (o.weather) game::pLAYui::WhichWeather = *o.weather;
}

void OpenDrive(engine::World& world) {
    world.LoadSceneNow(0);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
}

void AutoDrive::BeforeFrame() {
    if (!options_.autodrive) return;
    game::LevelAutopilot* pilot = game::LevelAutopilot::Active();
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
    if (!play || play->result() == game::pLAYui::Result::None) return std::nullopt;
    using R = game::pLAYui::Result;
    char line[128];
    int car = game::SavedValues::Vehicle();
    if (play->result() == R::Complete)
        std::snprintf(line, sizeof line, "complete %s car %d in %.2f s", drive, car, play->resultTime());
    else
        std::snprintf(line, sizeof line, "failed %s car %d at %.2f s (%s)", drive, car, play->resultTime(),
                      play->result() == R::FailedWater ? "water" : "time");
    out << line << std::endl;
    return play->result() == R::Complete ? 0 : 1;
}

}  // namespace app
