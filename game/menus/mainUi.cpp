#include "game/menus/mainUi.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/store/store.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/menus/SoundManager.hpp"

namespace game {

namespace {

constexpr const char* kStoreId = "com.harrowfield.brambleton";

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void Unlock(engine::ui::Button* button) {
    if (!button) return;
    button->set_interactable(true);
    if (auto* lock = button->transform().Find("LockImage")) lock->gameObject().SetActive(false);
}

}  // namespace

void mainUi::Awake() {
    // Quality: drop-down item q is engine level 2q; an unknown value leaves both alone.
    int q = engine::Prefs::GetInt("QualitySetting");
    if (!engine::Prefs::HasKey("QualitySetting") || q == 0 || q == 1 || q == 2) {
        if (Qualityset) Qualityset->SetValueWithoutNotify(q);
        engine::QualitySettings::SetQualityLevel(2 * q);
    }

    UnlockLevels("LevelCompleted", LevelButtonTracks);
    UnlockLevels("LevelCompletedStunt", LevelButtonStunt);
    UnlockLevels("LevelCompletedSpline", LevelButtonSpline);

    if (engine::Prefs::HasKey("Sound")) {
        bool on = engine::Prefs::GetString("Sound") == "On";
        engine::AudioListener::set_pause(!on);
        if (SoundToggle) SoundToggle->SetIsOnWithoutNotify(on);
    } else {
        engine::Prefs::SetString("Sound", "On");
        engine::AudioListener::set_pause(false);
    }
}

void mainUi::UnlockLevels(const char* progressKey, std::vector<engine::Ref<engine::ui::Button>>& buttons) {
    if (!engine::Prefs::HasKey(progressKey)) {
        engine::Prefs::SetInt(progressKey, 1);
        engine::Log::Info("Created0");
        if (!buttons.empty()) Unlock(buttons[0].get());
        return;
    }
    // A progress past the last button (only a hand-edited store) unlocks them all.
    for (int i = 0; i < engine::Prefs::GetInt(progressKey) && i < static_cast<int>(buttons.size()); ++i)
        Unlock(buttons[static_cast<std::size_t>(i)].get());
}

void mainUi::Start() {
    if (auto* ads = AdsManager::Instance()) {
        ads->HideBanner_Admob(2);
        ads->HideBanner_Admob(3);
        ads->ShowBanner_Admob(0);
    }
    StartCoroutine(Loading1stScreen());
    if (auto* sound = SoundManager::SoundManagerInstance()) sound->WhichClip("Birds");
}

// ---------------------------------------------------------------- loading screens

engine::Routine mainUi::Loading1stScreen() {
    SetActive(Loading, true);
    if (SoundManager::IsHome) {
        SoundManager::IsHome = false;
        AdsManager::Instance()->ShowInterstitial();
    }
    co_await engine::WaitForSeconds{2.0};
    SetActive(Loading, false);
}

engine::Routine mainUi::LoadingLvl() {
    SetActive(Loading, true);
    co_await engine::WaitForSeconds{0.3};
    AdsManager::Instance()->ShowInterstitial();
    co_await engine::WaitUntil{[] { return AdsManager::Instance()->MoveOnAfterAd(); }};
    co_await engine::WaitForSeconds{2.0};
    engine::SceneManager::LoadScene(2);
}

// ---------------------------------------------------------------- mode and level

void mainUi::OnModeSelection(int a) {
    engine::Prefs::SetInt("Mode", a);
    if (a == 3)
        SetActive(LevelSplinePanel, true);
    else if (a == 2)
        SetActive(LevelStuntPanel, true);
    else if (a == 1)
        SetActive(LevelTracksPanel, true);
    SetActive(ModeSelectionPanel, false);
}

void mainUi::Lev(int a) {
    engine::Prefs::SetInt("Level", a);
    StartCoroutine(LoadingLvl());
}

void mainUi::StuntLev(int a) {
    engine::Prefs::SetInt("LevelStunt", a);
    StartCoroutine(LoadingLvl());
}

void mainUi::SplineRoadLev(int a) {
    engine::Prefs::SetInt("LevelSpline", a);
    StartCoroutine(LoadingLvl());
}

void mainUi::BackOnLevel() {
    SetActive(LevelTracksPanel, false);
    SetActive(LevelStuntPanel, false);
    SetActive(LevelSplinePanel, false);
    SetActive(ModeSelectionPanel, true);
}

void mainUi::BackOnMode() {
    SetActive(ModeSelectionPanel, false);
    SetActive(Mainpanel, true);
}

// ---------------------------------------------------------------- settings

void mainUi::QualitySetting(int quality) {
    if (quality < 0 || quality > 2) return;
    engine::QualitySettings::SetQualityLevel(2 * quality);
    engine::Prefs::SetInt("QualitySetting", quality);
}

void mainUi::SoundOnOff(bool sound) {
    if (sound) {
        engine::Prefs::SetString("Sound", "On");
        engine::AudioListener::set_pause(false);
    } else {
        engine::Prefs::SetString("Sound", "Off");
        engine::AudioListener::set_pause(true);
        engine::Log::Info("off");
    }
}

void mainUi::OnMainSceneButton(const std::string& WhichButton) {
    if (WhichButton != "GraphicOptimize") return;
    IsGraphicOptimize = !IsGraphicOptimize;
    if (GraphicOptimizeT) GraphicOptimizeT->set_text(IsGraphicOptimize ? "Game OPTIMIZE ON" : "Game OPTIMIZE OFF");
}

void mainUi::RateUs() { engine::platform::OpenURL(std::string("market://details?id=") + kStoreId); }

void mainUi::Share() {
    engine::platform::Share({"Brambleton", engine::platform::StoreWebHost() + "/store/apps/details?id=" + kStoreId});
}

void mainUi::PrivacyPolicy() {
    if (!PrivacyPolicyLink.empty()) engine::platform::OpenURL(PrivacyPolicyLink);
}

// ---------------------------------------------------------------- sound

void mainUi::BirdsOrWind(const std::string& birdswind) {
    if (auto* sound = SoundManager::SoundManagerInstance()) sound->WhichClip(birdswind);
}

void mainUi::ClickSound() { StartCoroutine(ButtonSoundC()); }

engine::Routine mainUi::ButtonSoundC() {
    SetActive(ButtonSound, true);
    co_await engine::WaitForSeconds{0.5};
    SetActive(ButtonSound, false);
}

}  // namespace game
