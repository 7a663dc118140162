#include "game/drive/playerController.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/drive/levelManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/state/ChosenDrive.hpp"
#include "game/state/SavedKeys.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {

namespace {

void EnableBox(engine::GameObject& go, bool on) {
    if (auto* box = go.GetComponent<engine::BoxCollider>()) box->set_enabled(on);
}

}  // namespace

void playerController::Start() {
    playui = engine::FindObjectOfType<pLAYui>();
    // A previous drive may have left time slowed or nearly stopped.
    engine::Time::set_timeScale(1.0f);
    SetActive(LevelFailed, false);
    // The scene's one reading of the choice: the keys may have changed since
    // (another copy of the game on the same save).
    const ChosenDrive& drive = ChosenDrive::OfScene();
    if (drive.keys() && !PlaceAtLevel(drive.mode, drive.level)) return;
    LM = engine::FindObjectOfType<levelManager>();
}

// Steps 5 to 7 of the set-up; false when the level has no data and the menu was asked for instead.
bool playerController::PlaceAtLevel(int mode, int number) {
    const auto& starts = mode == 1 ? PlayerStartingPositionTracks
                         : mode == 2 ? PlayerStartingPositionStunt
                                     : PlayerStartingPositionSpline;
    const auto& levels = mode == 1 ? TrackLevels : mode == 2 ? StuntLevels : SplineRoadLevel;
    bool known = number >= 1 && number <= static_cast<int>(starts.size()) && number <= static_cast<int>(levels.size());
    auto i = static_cast<std::size_t>(known ? number - 1 : 0);
    engine::Transform* start = known ? starts[i].get() : nullptr;
    engine::GameObject* level = known ? levels[i].get() : nullptr;
    if (!start || !level) {
        // Better the menu than a drive with nowhere to go.
        engine::Log::Error("no level data for mode " + std::to_string(mode) + " level " + std::to_string(number) +
                           "; back to the menu");
        engine::SceneManager::LoadScene("MainScene");
        return false;
    }
    start_ = start;
    transform().set_position(start->position());
    transform().set_rotation(start->rotation());
    // The body keeps no speed from where the scene had it.
    if (auto* car = gameObject().GetComponent<vehicle_physics::VehicleController>())
        car->ResetPose(transform().position(), transform().rotation());
    level->SetActive(true);
    return true;
}

void playerController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (go.tag() == "CheckPoint") {
        go.SetActive(false);
        if (LM) LM->CheckPointCounter();
        StartCoroutine(CheckPointCollectS());
    }
    if (go.tag() == "Finish") {
        EnableBox(go, false);
        const ChosenDrive& drive = ChosenDrive::OfScene();
        ApplyProgress(drive.mode, drive.level);
        if (playui) playui->OnLvlCpmlt();
        return;
    }
    if (go.tag() == "Water") {
        EnableBox(go, false);
        if (playui) playui->OnLvlFail();
        return;
    }
    if (go.name() == "OnFinish") {
        engine::GameObject* finish = engine::FindWithTag("Finish");
        if (!finish) return;
        EnableBox(*finish, true);
        if (auto* line = finish->GetComponentInChildren<engine::SpriteRenderer>(true)) line->set_enabled(true);
    }
}

void playerController::ApplyProgress(int mode, int level) {
    const SavedKeys::ModeKeys* k = SavedKeys::OfMode(mode);
    if (!k) return;
    // Read now, not at the start: another copy of the game may have raised it meanwhile.
    int progress = SavedKeys::Progress(*k);
    if (level == progress && progress <= 9) SavedKeys::SetInt(k->progress, progress + 1);
}

engine::Routine playerController::CheckPointCollectS() {
    SetActive(CheckPointSound, true);
    co_await engine::WaitForSeconds{2.0};
    SetActive(CheckPointSound, false);
}

}  // namespace game
