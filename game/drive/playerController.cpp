#include "game/drive/playerController.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/store/store.hpp"
#include "game/drive/levelManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/state/SavedValues.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {

namespace {

struct ModeKeys {
    const char* level;
    const char* progress;
};
constexpr ModeKeys kModes[] = {{"Level", "LevelCompleted"},
                               {"LevelStunt", "LevelCompletedStunt"},
                               {"LevelSpline", "LevelCompletedSpline"}};

void EnableBox(engine::GameObject& go, bool on) {
    if (auto* box = go.GetComponent<engine::BoxCollider>()) box->set_enabled(on);
}

}  // namespace

void playerController::Start() {
    playui = engine::FindObjectOfType<pLAYui>();
    // A previous drive may have left time slowed or nearly stopped.
    engine::Time::set_timeScale(1.0f);
    SetActive(LevelFailed, false);
    driveMode_ = engine::Prefs::GetInt("Mode");
    if (driveMode_ >= 1 && driveMode_ <= 3 && !PlaceAtLevel(driveMode_)) return;
    LM = engine::FindObjectOfType<levelManager>();
}

// Steps 5 to 7 of the set-up; false when the level has no data and the menu was asked for instead.
bool playerController::PlaceAtLevel(int mode) {
    const auto& starts = mode == 1 ? PlayerStartingPositionTracks
                         : mode == 2 ? PlayerStartingPositionStunt
                                     : PlayerStartingPositionSpline;
    const auto& levels = mode == 1 ? TrackLevels : mode == 2 ? StuntLevels : SplineRoadLevel;
    const char* key = kModes[mode - 1].level;
    int i = engine::Prefs::GetInt(key) - 1;
    driveLevel_ = i + 1;
    bool known = i >= 0 && i < static_cast<int>(starts.size()) && i < static_cast<int>(levels.size());
    engine::Transform* start = known ? starts[static_cast<std::size_t>(i)].get() : nullptr;
    engine::GameObject* level = known ? levels[static_cast<std::size_t>(i)].get() : nullptr;
    if (!start || !level) {
        // Better the menu than a drive with nowhere to go.
        engine::Log::Error("no level data for mode " + std::to_string(mode) + " level " + std::to_string(i + 1) +
                           "; back to the menu");
        engine::SceneManager::LoadScene("MainScene");
        return false;
    }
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
        ApplyProgress(driveMode_, driveLevel_);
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

const char* playerController::LevelKey(int mode) {
    return mode >= 1 && mode <= 3 ? kModes[mode - 1].level : nullptr;
}

const char* playerController::ProgressKey(int mode) {
    return mode >= 1 && mode <= 3 ? kModes[mode - 1].progress : nullptr;
}

void playerController::ApplyProgress(int mode, int level) {
    const char* key = ProgressKey(mode);
    if (!key) return;
    // Read now, not at the start: another copy of the game may have raised it meanwhile.
    int progress = SavedValues::Progress(key);
    if (level == progress && progress <= 9) engine::Prefs::SetInt(key, progress + 1);
}

engine::Routine playerController::CheckPointCollectS() {
    SetActive(CheckPointSound, true);
    co_await engine::WaitForSeconds{2.0};
    SetActive(CheckPointSound, false);
}

}  // namespace game
