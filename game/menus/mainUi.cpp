#include "game/menus/mainUi.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/store/store.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/menus/SoundManager.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "game/state/SavedValues.hpp"
#include "game/state/StoreLinks.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace game {

namespace {

// Counter n (1 to 4) belongs to vehicle n + 1: its key, default, copy in
// memory and pending request.
struct Counter {
    const char* key;
    int created;
    int* total;
    bool* request;
};

const Counter& CounterOf(int n) {
    static const Counter counters[] = {
        {"RewardedAd1", 2, &mainUi::TotalWatchAd1, &mainUi::IsWatchAd1},
        {"RewardedAd2", 3, &mainUi::TotalWatchAd2, &mainUi::IsWatchAd2},
        {"RewardedAd3", 5, &mainUi::TotalWatchAd3, &mainUi::IsWatchAd3},
        {"RewardedAd4", 6, &mainUi::TotalWatchAd4, &mainUi::IsWatchAd4},
    };
    return counters[n - 1];
}

void Unlock(engine::ui::Button* button) {
    if (!button) return;
    button->set_interactable(true);
    if (auto* lock = button->transform().Find("LockImage")) lock->gameObject().SetActive(false);
}

}  // namespace

int mainUi::ApplySavedQuality() {
    int q = engine::Prefs::GetInt("QualitySetting");
    if (engine::Prefs::HasKey("QualitySetting") && q != 0 && q != 1 && q != 2) return -1;
    engine::QualitySettings::SetQualityLevel(2 * q);
    return q;
}

void mainUi::Awake() {
    if (int q = ApplySavedQuality(); q >= 0 && Qualityset) Qualityset->SetValueWithoutNotify(q);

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
    for (int i = 0; i < SavedValues::Progress(progressKey) && i < static_cast<int>(buttons.size()); ++i)
        Unlock(buttons[static_cast<std::size_t>(i)].get());
}

void mainUi::Start() {
    WeatherAffect();
    if (auto* ads = AdsManager::Instance()) {
        ads->HideBanner_Admob(2);
        ads->HideBanner_Admob(3);
        ads->ShowBanner_Admob(0);
    }
    CSH = engine::FindObjectOfType<carSelectionHandler>();
    StartCoroutine(Loading1stScreen());
    if (auto* sound = SoundManager::SoundManagerInstance()) sound->WhichClip("Birds");
    // The garage's first lock check reads these: the scene creates this
    // component before the garage, so this start runs before the garage's.
    LoadRewardedCounters();
}

void mainUi::LoadRewardedCounters() {
    for (int n = 1; n <= 4; ++n) {
        const Counter& c = CounterOf(n);
        if (!engine::Prefs::HasKey(c.key)) engine::Prefs::SetInt(c.key, c.created);
        *c.total = engine::Prefs::GetInt(c.key);
        if (auto* text = CounterText(n)) text->set_text(std::to_string(*c.total));
    }
}

engine::ui::Text* mainUi::CounterText(int n) const {
    const engine::Ref<engine::ui::Text>* texts[] = {&RewardedAdText1, &RewardedAdText2, &RewardedAdText3,
                                                    &RewardedAdText4};
    return n >= 1 && n <= 4 ? texts[n - 1]->get() : nullptr;
}

// ---------------------------------------------------------------- rewarded ads

void mainUi::Update() {
    if (AdsManager::IsAdNotAvailable) {
        AdsManager::IsAdNotAvailable = false;
        StartCoroutine(NoAd());
    }
    // One reward serves the lowest-numbered raised request only.
    for (int n = 1; n <= 4; ++n) {
        const Counter& c = CounterOf(n);
        if (!*c.request || !AdsManager::IsAdWtched) continue;
        AdsManager::IsAdWtched = false;
        *c.total -= 1;
        engine::Prefs::SetInt(c.key, *c.total);
        if (auto* text = CounterText(n)) text->set_text(std::to_string(*c.total));
        if (*c.total <= 0 && CSH) {
            if (auto* panel = CSH->UnlockPanel(n + 1)) panel->SetActive(false);
            if (CSH->GaragePanel) CSH->GaragePanel->SetActive(true);
            CSH->CarLockHandler();
        }
        *c.request = false;
    }
}

void mainUi::WatchAd(int a) {
    if (a < 1 || a > 4) return;
    *CounterOf(a).request = true;
    if (auto* ads = AdsManager::Instance()) ads->ShowRewardedVideoAd();
}

engine::Routine mainUi::NoAd() {
    SetActive(AdnotAvailablePopUp, true);
    co_await engine::WaitForSeconds{0.6};
    SetActive(AdnotAvailablePopUp, false);
}

// ---------------------------------------------------------------- weather

void mainUi::WeatherAffect() {
    // Day or rain with equal chance; night (2) has its look but is never drawn.
    int w = engine::Random::Range(0, 2);
    auto sun = [this](float intensity) {
        if (DirectionalLight) DirectionalLight->intensity = intensity;
    };
    auto headlights = [this](bool on) {
        for (auto& light : HeadLight) SetActive(light, on);
    };
    if (w == 0) {
        sun(1.0f);
        engine::RenderSettings::ambientLight = DayColor;
        engine::RenderSettings::skybox = SkyboxDay;
        headlights(false);
    } else if (w == 1) {
        SetActive(RAIN, true);
        sun(0.4f);
        engine::RenderSettings::ambientLight = NightColor;
        engine::RenderSettings::skybox = SkyboxNight;
        headlights(true);
    } else if (w == 2) {
        sun(0.2f);
        engine::RenderSettings::ambientLight = NightColor;
    }
    pLAYui::WhichWeather = w;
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
    vehicle_physics::VehicleSettings::useNoParticleEffects = IsGraphicOptimize;
    vehicle_physics::VehicleSettings::useNoSkidMarks = IsGraphicOptimize;
    vehicle_physics::VehicleSettings::useSharedAudioSources = IsGraphicOptimize;
    if (GraphicOptimizeT) GraphicOptimizeT->set_text(IsGraphicOptimize ? "Game OPTIMIZE ON" : "Game OPTIMIZE OFF");
}

void mainUi::RateUs() { StoreLinks::Rate(); }

void mainUi::Share() { StoreLinks::Share(); }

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
