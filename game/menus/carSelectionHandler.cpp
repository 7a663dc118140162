/*
 * Runs the garage: it stores the chosen vehicle, shows that vehicle's model and picks between the
 * buy and the play button. A choice is written to SavedKeys first, and the lock check then reads
 * it back from there, so the store alone says which vehicle is current. Locks depend on saved mode
 * progress and on the rewarded-ad counters that mainUi holds in memory, which must be loaded
 * before Start makes its first check. The other methods move between the main, garage and mode
 * selection panels.
 */
#include "game/menus/carSelectionHandler.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/animator.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "game/menus/mainUi.hpp"
#include "game/state/SavedKeys.hpp"

namespace game {

namespace {

using Key = SavedKeys::Id;

// Progress of any one mode at `level` or more.
bool AnyProgressReaches(int level) {
    // Modes are not added up: progress of 3 in one mode and 4 in another does not reach 6, while a
    // single 6 does.
    for (const SavedKeys::ModeKeys& mode : SavedKeys::Modes())
        if (SavedKeys::Progress(mode) >= level) return true;
    return false;
}

void SetSettingOn(const engine::Ref<engine::GameObject>& panel, bool on) {
    if (!panel) return;
    if (auto* animator = panel->GetComponent<engine::ui::Animator>()) animator->SetBool("IsSettingOn", on);
}

}  // namespace

void carSelectionHandler::Start() {
    engine::Log::Info(std::to_string(SavedKeys::Int(Key::LevelCompleted)));
    engine::Time::set_timeScale(1.0f);
    if (IsClick()) {
        SetActive(MainPanel, true);
        // The flag is static and outlives this component, so it is lowered once used; otherwise
        // the next start would open the main panel again.
        IsClick() = false;
    }
    SavedKeys::CreateIfMissing(Key::Car);
    // A stored value it does not know (a text, a number out of 1 to 5) shows
    // vehicle 1, the one the drive takes.
    ShowOnly(SavedKeys::Vehicle());
    CarLockHandler();
}

void carSelectionHandler::ShowOnly(int v) {
    // Vehicle v sits at index v - 1: v = 3 turns car3 on and the other four off.
    const engine::Ref<engine::GameObject>* models[] = {&car1, &car2, &car3, &car4, &car5};
    for (int i = 0; i < 5; ++i) SetActive(*models[i], i + 1 == v);
}

// ---------------------------------------------------------------- the five vehicles

void carSelectionHandler::Mazda() {
    SavedKeys::SetInt(Key::Car, 1);
    ShowOnly(1);
    // CarLockHandler leaves the buttons alone for vehicle 1, so they are set here; without this
    // the buy button of a locked vehicle shown before would stay.
    SetActive(BuyButton, false);
    SetActive(PlayButton, true);
}

void carSelectionHandler::ChooseAndCheck(int v) {
    // The save comes before the check because CarLockHandler takes the vehicle from the store, not
    // from v.
    SavedKeys::SetInt(Key::Car, v);
    ShowOnly(v);
    CarLockHandler();
}

void carSelectionHandler::MonaterTruck() { ChooseAndCheck(2); }
void carSelectionHandler::Jeep() { ChooseAndCheck(3); }
void carSelectionHandler::Pickup() { ChooseAndCheck(4); }
void carSelectionHandler::BlueJeep() { ChooseAndCheck(5); }

// ---------------------------------------------------------------- locks and unlock panels

bool carSelectionHandler::IsLocked(int v) {
    // Progress is read from the store each time; the counters only in memory.
    switch (v) {
        case 5: return mainUi::TotalWatchAd4() > 0;
        case 4: return mainUi::TotalWatchAd3() > 0;
        // Either way opens it: with a best progress of 7 and a counter of 2 it is locked, and
        // progress 8 or a counter of 0 unlocks it. Vehicles 4 and 5 go by their counters alone.
        case 3: return !AnyProgressReaches(8) && mainUi::TotalWatchAd2() > 0;
        case 2: return !AnyProgressReaches(6) && mainUi::TotalWatchAd1() > 0;
        default: return false;
    }
}

engine::GameObject* carSelectionHandler::UnlockPanel(int v) const {
    switch (v) {
        // The panel of vehicle 2 carries the number 1; the other three match their vehicle.
        case 2: return C1UnlockCondition.get();
        case 3: return C3UnlockCondition.get();
        case 4: return C4UnlockCondition.get();
        case 5: return C5UnlockCondition.get();
        default: return nullptr;
    }
}

void carSelectionHandler::CarLockHandler() {
    int v = SavedKeys::Vehicle();
    if (v == 1) return;  // always available: the buttons stay as they are
    bool locked = IsLocked(v);
    SetActive(BuyButton, locked);
    SetActive(PlayButton, !locked);
}

void carSelectionHandler::BuyCars() {
    int v = SavedKeys::Vehicle();
    if (v == 1) {
        SetActive(MainPanel, false);
        SetActive(ModeSelectionPanel, true);
        return;
    }
    if (IsLocked(v)) {
        if (auto* panel = UnlockPanel(v)) panel->SetActive(true);
        // The unlock panel takes the garage's place until CloseCondition, or mainUi on the last
        // reward, brings the garage back.
        SetActive(GaragePanel, false);
    } else {
        SetActive(BuyButton, false);
        SetActive(PlayButton, true);
    }
}

void carSelectionHandler::CloseCondition() {
    SetActive(C1UnlockCondition, false);
    SetActive(C3UnlockCondition, false);
    SetActive(C4UnlockCondition, false);
    SetActive(C5UnlockCondition, false);
    SetActive(GaragePanel, true);
    CarLockHandler();
}

// ---------------------------------------------------------------- navigation

void carSelectionHandler::PlayClick() {
    SetActive(GaragePanel, true);
    SetActive(MainPanel, false);
    if (!IsAD()) {
        Invoke([this] { OnCrossPermotionAd(); }, 1.0, "OnCrossPermotionAd");
        // Raised when the ad is scheduled, not when it shows, so a second click within the
        // one-second delay schedules nothing more.
        IsAD() = true;
    }
    CarLockHandler();
}

void carSelectionHandler::OnCrossPermotionAd() {
    if (cppopUpAd && cppopUpAd->CanShowAd()) cppopUpAd->ShowAd();
}

void carSelectionHandler::GaragePlayC() {
    SetActive(GaragePanel, false);
    SetActive(ModeSelectionPanel, true);
    if (auto* ads = AdsManager::Instance()) ads->ShowBanner_Admob(1);
}

void carSelectionHandler::BackClickFromMod() {
    SetActive(ModeSelectionPanel, false);
    SetActive(GaragePanel, true);
    if (auto* ads = AdsManager::Instance()) ads->HideBanner_Admob(1);
}

void carSelectionHandler::BackFromCarS() {
    SetActive(MainPanel, true);
    SetActive(GaragePanel, false);
}

void carSelectionHandler::OnSettingClick() { SetSettingOn(SettingPanel, true); }
void carSelectionHandler::BackFromSettings() { SetSettingOn(SettingPanel, false); }

}  // namespace game
