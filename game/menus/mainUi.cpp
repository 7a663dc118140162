/*
 * Drives the menu scene. Awake applies the saved quality and sound and unlocks level buttons;
 * Start draws the weather, puts up the loading screen and loads the rewarded-ad counters that the
 * garage's lock check reads. Update turns a watched ad into one step down of a counter and calls
 * the garage back once that counter reaches zero. Choosing a level saves its number under its
 * mode's key and runs LoadingLvl, which asks for an interstitial before it loads the next scene.
 * Flags and counters are statics reached through SharedFlags, and SavedKeys holds what is stored.
 */
#include "game/menus/mainUi.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/quality_settings.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/menus/SoundManager.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "game/state/SavedKeys.hpp"
#include "game/state/SharedFlags.hpp"
#include "game/state/StoreLinks.hpp"
#include "game/state/Weather.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace game {

namespace {

using Key = SavedKeys::Id;

// Counter n (1 to 4) belongs to vehicle n + 1: its key (with its created
// value), copy in memory and pending request.
struct Counter {
    Key key;
    // Functions rather than values, so that each use reaches the live shared variable and a write
    // through the result changes it.
    int& (*total)();
    bool& (*request)();
};

const Counter& CounterOf(int n) {
    static const Counter counters[] = {
        {Key::RewardedAd1, mainUi::TotalWatchAd1, mainUi::IsWatchAd1},
        {Key::RewardedAd2, mainUi::TotalWatchAd2, mainUi::IsWatchAd2},
        {Key::RewardedAd3, mainUi::TotalWatchAd3, mainUi::IsWatchAd3},
        {Key::RewardedAd4, mainUi::TotalWatchAd4, mainUi::IsWatchAd4},
    };
    // The number is not checked here, so callers must pass 1 to 4; CounterOf(3) is index 2, the
    // counter of vehicle 4.
    return counters[n - 1];
}

void Unlock(engine::ui::Button* button) {
    if (!button) return;
    button->set_interactable(true);
    // The lock picture is found by its child name; a button without such a child just becomes
    // clickable.
    if (auto* lock = button->transform().Find("LockImage")) lock->gameObject().SetActive(false);
}

}  // namespace

int mainUi::ApplySavedQuality() {
    // Missing reads as 0; any number but 0, 1 and 2 leaves the quality as it is.
    std::optional<int> q = SavedKeys::Number(Key::QualitySetting);
    if (!q) return -1;
    engine::QualitySettings::SetQualityLevel(2 * *q);
    return *q;
}

void mainUi::Awake() {
    // A result of -1 leaves the drop-down as the scene set it. The item is set without notice, so
    // that showing the saved choice does not count as a new one.
    if (int q = ApplySavedQuality(); q >= 0 && Qualityset) Qualityset->SetValueWithoutNotify(q);

    UnlockLevels(1, LevelButtonTracks);
    UnlockLevels(2, LevelButtonStunt);
    UnlockLevels(3, LevelButtonSpline);

    // True means the key was just created: the first run starts with sound on, and the toggle
    // keeps the state it has in the scene.
    if (SavedKeys::CreateIfMissing(Key::Sound)) {
        engine::AudioListener::set_pause(false);
    } else {
        // Only the exact text "On" counts as on; any other saved text pauses the listener.
        bool on = SavedKeys::Text(Key::Sound) == "On";
        engine::AudioListener::set_pause(!on);
        if (SoundToggle) SoundToggle->SetIsOnWithoutNotify(on);
    }
}

void mainUi::UnlockLevels(int mode, std::vector<engine::Ref<engine::ui::Button>>& buttons) {
    // The result is dereferenced at once, so mode must be a number that OfMode knows; Awake passes
    // 1, 2 and 3.
    const SavedKeys::ModeKeys& keys = *SavedKeys::OfMode(mode);
    // Saved progress counts the open levels: a progress of 3 opens buttons 0, 1 and 2. When the
    // key is only now created, the first button alone is opened and the loop is not reached.
    if (SavedKeys::CreateIfMissing(keys.progress)) {
        engine::Log::Info("Created0");
        if (!buttons.empty()) Unlock(buttons[0].get());
        return;
    }
    // A progress past the last button (only a hand-edited store) unlocks them all.
    for (int i = 0; i < SavedKeys::Progress(keys) && i < static_cast<int>(buttons.size()); ++i)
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
        // Created before it is read, so that a first run loads the created value into memory.
        SavedKeys::CreateIfMissing(c.key);
        c.total() = SavedKeys::Int(c.key);
        if (auto* text = CounterText(n)) text->set_text(std::to_string(c.total()));
    }
}

engine::ui::Text* mainUi::CounterText(int n) const {
    const engine::Ref<engine::ui::Text>* texts[] = {&RewardedAdText1, &RewardedAdText2, &RewardedAdText3,
                                                    &RewardedAdText4};
    // Callers test the result, since a number outside 1 to 4 gives null.
    return n >= 1 && n <= 4 ? texts[n - 1]->get() : nullptr;
}

// ---------------------------------------------------------------- rewarded ads

void mainUi::Update() {
    if (AdsManager::IsAdNotAvailable()) {
        // Lowered before the pop-up starts; left raised, it would start another pop-up on every
        // frame.
        AdsManager::IsAdNotAvailable() = false;
        StartCoroutine(NoAd());
    }
    // One reward serves the lowest-numbered raised request only.
    for (int n = 1; n <= 4; ++n) {
        const Counter& c = CounterOf(n);
        if (!c.request() || !AdsManager::IsAdWtched()) continue;
        // Clearing this inside the loop is what makes the test above fail for the later requests
        // of the same pass.
        AdsManager::IsAdWtched() = false;
        // A counter of 2 goes to 1 here, which is saved and shown and changes nothing else. The
        // next reward takes it to 0, and the block below then closes that vehicle's unlock panel
        // and reopens the garage.
        c.total() -= 1;
        SavedKeys::SetInt(c.key, c.total());
        if (auto* text = CounterText(n)) text->set_text(std::to_string(c.total()));
        if (c.total() <= 0 && CSH) {
            if (auto* panel = CSH->UnlockPanel(n + 1)) panel->SetActive(false);
            if (CSH->GaragePanel) CSH->GaragePanel->SetActive(true);
            // Works only after the counter has been lowered, because IsLocked reads that same
            // counter to choose between the buy and play buttons.
            CSH->CarLockHandler();
        }
        c.request() = false;
    }
}

void mainUi::WatchAd(int a) {
    if (a < 1 || a > 4) return;
    // Raised before the ad is asked for, so that even a reward reported at once finds the counter
    // it belongs to.
    CounterOf(a).request() = true;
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
    ApplyWeather(w, {DirectionalLight.get(), DayColor, NightColor, SkyboxDay, SkyboxNight, RAIN.get(), &HeadLight});
    SharedFlags::WhichWeather() = w;
}

// ---------------------------------------------------------------- loading screens

engine::Routine mainUi::Loading1stScreen() {
    SetActive(Loading, true);
    if (SoundManager::IsHome()) {
        // Lowered at once, so that one raised flag leads to one interstitial and later menu starts
        // go without.
        SoundManager::IsHome() = false;
        AdsManager::Instance()->ShowInterstitial();
    }
    co_await engine::WaitForSeconds{2.0};
    SetActive(Loading, false);
}

engine::Routine mainUi::LoadingLvl() {
    SetActive(Loading, true);
    co_await engine::WaitForSeconds{0.3};
    AdsManager::Instance()->ShowInterstitial();
    // Holds the routine until the ads manager lets it go on. With the fixed waits before and
    // after, the scene loads 2.3 seconds after the choice at the earliest.
    co_await engine::WaitUntil{[] { return AdsManager::Instance()->MoveOnAfterAd(); }};
    co_await engine::WaitForSeconds{2.0};
    engine::SceneManager::LoadScene(2);
}

// ---------------------------------------------------------------- mode and level

void mainUi::OnModeSelection(int a) {
    // The numbers 1, 2 and 3 stand for tracks, stunt and spline, the same ones Lev, StuntLev and
    // SplineRoadLev pass to OfMode.
    SavedKeys::SetInt(Key::Mode, a);
    if (a == 3)
        SetActive(LevelSplinePanel, true);
    else if (a == 2)
        SetActive(LevelStuntPanel, true);
    else if (a == 1)
        SetActive(LevelTracksPanel, true);
    SetActive(ModeSelectionPanel, false);
}

void mainUi::Lev(int a) {
    // Each mode has a level key of its own, so a choice here leaves the levels chosen in the other
    // two modes alone.
    SavedKeys::SetInt(SavedKeys::OfMode(1)->level, a);
    StartCoroutine(LoadingLvl());
}

void mainUi::StuntLev(int a) {
    SavedKeys::SetInt(SavedKeys::OfMode(2)->level, a);
    StartCoroutine(LoadingLvl());
}

void mainUi::SplineRoadLev(int a) {
    SavedKeys::SetInt(SavedKeys::OfMode(3)->level, a);
    StartCoroutine(LoadingLvl());
}

void mainUi::BackOnLevel() {
    // All three are closed because nothing here keeps track of which one is open.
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
    // The item is saved, not the engine level, because ApplySavedQuality doubles the saved number:
    // item 2 saved as 4 would be refused at the next start.
    SavedKeys::SetInt(Key::QualitySetting, quality);
}

void mainUi::SoundOnOff(bool sound) {
    if (sound) {
        // Awake compares the saved text with exactly this spelling.
        SavedKeys::SetText(Key::Sound, "On");
        engine::AudioListener::set_pause(false);
    } else {
        SavedKeys::SetText(Key::Sound, "Off");
        engine::AudioListener::set_pause(true);
        engine::Log::Info("off");
    }
}

void mainUi::OnMainSceneButton(const std::string& WhichButton) {
    if (WhichButton != "GraphicOptimize") return;
    // Flipped first, since the three vehicle settings and the label below all follow the new
    // value. Nothing is saved here.
    IsGraphicOptimize() = !IsGraphicOptimize();
    vehicle_physics::VehicleSettings::Current().useNoParticleEffects = IsGraphicOptimize();
    vehicle_physics::VehicleSettings::Current().useNoSkidMarks = IsGraphicOptimize();
    vehicle_physics::VehicleSettings::Current().useSharedAudioSources = IsGraphicOptimize();
    if (GraphicOptimizeT) GraphicOptimizeT->set_text(IsGraphicOptimize() ? "Game OPTIMIZE ON" : "Game OPTIMIZE OFF");
}

void mainUi::RateUs() { StoreLinks::Rate(); }

void mainUi::Share() { StoreLinks::Share(); }

void mainUi::PrivacyPolicy() {
    if (!PrivacyPolicyLink.empty()) engine::platform::OpenURL(PrivacyPolicyLink);
}

// Every change is already saved as it is made; the host saves the window's place on the way out.
void mainUi::Quit() { engine::platform::Quit(); }

// ---------------------------------------------------------------- sound

void mainUi::BirdsOrWind(const std::string& birdswind) {
    if (auto* sound = SoundManager::SoundManagerInstance()) sound->WhichClip(birdswind);
}

void mainUi::ClickSound() { StartCoroutine(ButtonSoundC()); }

engine::Routine mainUi::ButtonSoundC() {
    SetActive(ButtonSound, true);
    co_await engine::WaitForSeconds{0.5};
    // Switched off again so that a later click can switch it on afresh.
    SetActive(ButtonSound, false);
}

}  // namespace game
