/*
 * Turns the stored mode number into its row of keys first, because that row names the level key to
 * read.
 */
#include "game/state/ChosenDrive.hpp"

#include "engine/core/world.hpp"
#include "game/state/SharedFlags.hpp"

namespace game {

void ChosenDrive::Read() {
    const SavedKeys::ModeKeys* modeKeys = SavedKeys::OfMode(SavedKeys::Int(SavedKeys::Id::Mode));
    mode = modeKeys ? modeKeys->mode : 0;
    // A stored mode of 7 has no row, so mode and level both become 0.
    level = modeKeys ? SavedKeys::Int(modeKeys->level) : 0;
    vehicle = SavedKeys::Vehicle();
    weather = SharedFlags::WhichWeather();
}

ChosenDrive& ChosenDrive::OfScene() {
    if (auto* drive = engine::FindObjectOfType<ChosenDrive>()) return *drive;
    auto* drive = engine::GameObject::Create("ChosenDrive")->AddComponent<ChosenDrive>();
    drive->Read();
    return *drive;
}

}  // namespace game
