/*
 * Runs a drive from its opening count-down to its result panel, along with the clock, the pause,
 * the on-screen buttons and the choice of control scheme. Start sets the clock and launches two
 * coroutines side by side, one for the count-down text and one for the clock. Running out of time,
 * failing and finishing all end in Decide, which accepts only the first result and hands over to
 * DelayC for slow motion, ad and panel. A pause uses DelayC too, while a loss of focus goes
 * straight to the pause panel. Driving() tells the other parts whether play is under way, judged
 * from the result, the control panel and the time scale together, so code that stops or resumes a
 * drive must keep these in step.
 */
#include "game/drive/pLAYui.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/icons.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/state/ChosenDrive.hpp"
#include "game/state/SavedKeys.hpp"
#include "game/state/SharedFlags.hpp"
#include "game/state/StoreLinks.hpp"
#include "game/state/Weather.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace game {

namespace {

constexpr float kStopped = 0.0001f;  // behind a panel: not 0, so real-time waits and tweens still move
// Over the 2.5 real seconds DelayC waits at this scale, about 0.75 s of game time passes, so the
// clock can still tick once after a result.
constexpr float kSlowMotion = 0.3f;

using Key = SavedKeys::Id;

bool SoundOn() { return SavedKeys::Text(Key::Sound) == "On"; }

// The width is a minimum: 7 gives "07", while 125 would give "125".
std::string TwoDigits(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

AdsManager* Ads() { return AdsManager::Instance(); }

// Indexed by scheme number, the same number that is saved under ControlNo. Reordering the entries
// would change what a player's saved choice selects.
constexpr vehicle_physics::MobileInputType kSchemeInputs[pLAYui::kSchemes] = {
    vehicle_physics::MobileInputType::SteeringWheel, vehicle_physics::MobileInputType::TouchButtons,
    vehicle_physics::MobileInputType::Tilt, vehicle_physics::MobileInputType::Joystick};

}  // namespace

// ---------------------------------------------------------------- lifecycle

void pLAYui::Awake() {
    // Track and stunt levels share one landscape; spline roads run over the sea.
    int mode = ChosenDrive::OfScene().mode;
    if ((mode == 1 || mode == 2) && !Terrain.empty()) engine::Instantiate(Terrain);
}

void pLAYui::Start() {
    startTime_ = engine::Time::timeAsDouble();
    if (AdsManager* ads = Ads()) {
        ads->HideBanner_Admob(0);
        ads->HideBanner_Admob(1);
        ads->HideBanner_Admob(3);
        ads->ShowBanner_Admob(2);
    }
    WeatherStep();
    // Set before TimerForLevel is started below, since that loop ends as soon as it finds Timer at
    // 0.
    Timer = kDriveSeconds;
    StartCoroutine(TimerC());
    const engine::Ref<engine::GameObject>* cars[] = {&car1, &car2, &car3, &car4, &car5};
    // Vehicles are numbered from 1, so vehicle 3 is cars[2], which is car3. The number has to lie
    // within 1..5, as nothing here checks it.
    SetActive(*cars[ChosenDrive::OfScene().vehicle - 1], true);
    RestoreControlScheme();
    engine::platform::SetSleepTimeout(engine::platform::SleepTimeout::NeverSleep);
    SetActive(PausePanel, false);
    // With the sound saved as off, neither branch runs and the listener keeps the state it already
    // had.
    if (SavedKeys::CreateIfMissing(Key::Sound)) {
        engine::AudioListener::set_pause(false);
    } else if (SoundOn()) {
        engine::AudioListener::set_pause(false);
    }
    ShowSound();
    StartCoroutine(TimerForLevel());
}

void pLAYui::Update() {
    // The arrow may come and go with the level: looked up afresh every frame.
    ArrowC = engine::FindWithTag("Arrow");
    // Driving by keys or pad, the pointer would only sit in the way of the view.
    engine::Input::set_cursorHidesOnKeys(Driving());
}

// Regaining focus does not resume the drive; that takes the Resume button. Once LeaveDriving has
// hidden the controls Driving() is false, so losing focus again while paused does nothing.
void pLAYui::OnApplicationFocus(bool focused) {
    if (focused || !Driving()) return;
    // As "Pause" does, less the interstitial and the wait behind it.
    LeaveDriving();
    engine::Time::set_timeScale(kStopped);
    Ads()->ShowBanner_Admob(3);
    ShowPausePanel();
}

// A pause sets the time scale to exactly kStopped, hence the strict comparison. The slow motion of
// a finish would pass that test, but by then result_ is set.
bool pLAYui::Driving() const {
    return result_ == Result::None && ControlButtonsPanel && ControlButtonsPanel->activeInHierarchy() &&
           engine::Time::timeScale() > kStopped;
}

// The cursor setting belongs to the input system rather than to this component, so it would
// otherwise stay on after the play scene is gone.
void pLAYui::OnDestroy() { engine::Input::set_cursorHidesOnKeys(false); }

// Counted from Start, so the count-down is part of the time.
double pLAYui::driveTime() const { return engine::Time::timeAsDouble() - startTime_; }

void pLAYui::WeatherStep() {
    if (SharedFlags::IsGraphicOptimize()) {
        SetActive(GraphicOptimizeCrow, false);
        SetActive(LandingSpotCont, false);
    }
    // The drive's headlights are the player's: the weather leaves them as the scene has them.
    ApplyWeather(ChosenDrive::OfScene().weather,
                 {DirectionalLight.get(), DayColor, NightColor, SkyboxDay, SkyboxNight, RAIN.get()});
}

// ---------------------------------------------------------------- count-down and clock

engine::Routine pLAYui::TimerC() {
    auto show = [this](const char* text) {
        if (TimerText) TimerText->set_text(text);
    };
    // From the start, "3" shows at 1.2 s, "2" at 2.4, "1" at 3.6 and "GO" at 4.6, when the black
    // panel goes too. The crowd follows at 6.2 s and the text is switched off at 8.2 s.
    co_await engine::WaitForSeconds{1.2};
    show("3");
    co_await engine::WaitForSeconds{1.2};
    show("2");
    co_await engine::WaitForSeconds{1.2};
    show("1");
    co_await engine::WaitForSeconds{1.0};
    show("GO");
    SetActive(BlackPanel, false);
    co_await engine::WaitForSeconds{1.6};
    SetActive(CrowdSound, true);
    co_await engine::WaitForSeconds{2.0};
    if (TimerText) TimerText->set_enabled(false);
}

// The clock does not wait for "GO": about four seconds are gone by then. SpendSeconds may lower
// Timer between two ticks, so the exact comparisons with 10 and 1 cover only values reached by
// counting down; SpendSeconds handles the ones it jumps over or lands on. The drive fails at 1,
// and one more tick then takes the clock to 0 and ends the loop.
engine::Routine pLAYui::TimerForLevel() {
    while (Timer > 0) {
        co_await engine::WaitForSeconds{1.0};
        --Timer;
        ShowClock();
        if (Timer == 10) StartTicking();
        if (Timer == 1) OutOfTime();
    }
}

// A Timer of 125 shows as "02" and "05".
void pLAYui::ShowClock() {
    if (SecText) SecText->set_text(TwoDigits(Timer % 60));
    if (MinText) MinText->set_text(TwoDigits((Timer / 60) % 60));
}

void pLAYui::StartTicking() {
    SetActive(TicTicSound, true);
    // Behind a panel the tick comes only in the result's slow motion: the clock holds still there.
    if (Driving()) HoldClock(false);
}

// OnLvlFail takes no reason, so the flag tells it that the clock is the cause; a call from
// anywhere else counts as water. Decide reads the reason before returning, so the flag can be
// cleared straight after.
void pLAYui::OutOfTime() {
    timerFailing_ = true;
    OnLvlFail();
    timerFailing_ = false;
    SetActive(TicTicSound, false);
}

// A Timer of 12 less 5 gives 7 and starts the ticking at once. A Timer of 4 less 5 is held at 1,
// which fails the drive just as a tick down to 1 does. At 1 or below the drive has already run
// out, so nothing more is taken.
void pLAYui::SpendSeconds(std::int32_t seconds) {
    if (seconds <= 0 || result_ != Result::None || Timer <= 1) return;
    std::int32_t before = Timer;
    Timer = std::max(Timer - seconds, 1);
    ShowClock();
    // Comes before the out-of-time check, because OutOfTime switches the tick sound off again when
    // one cost takes the clock from above 10 right down to 1.
    if (before > 10 && Timer <= 10) StartTicking();
    if (Timer == 1) OutOfTime();
}

// ---------------------------------------------------------------- results and pause

void pLAYui::OnLvlCpmlt() { Decide(Result::Complete, "Complete"); }

void pLAYui::OnLvlFail() { Decide(timerFailing_ ? Result::FailedTime : Result::FailedWater, "Fail"); }

void pLAYui::Decide(Result result, const char* panel) {
    // The clock keeps running through the slow motion of a finish: without
    // this a late tick would fail a completed drive and show both panels.
    if (result_ != Result::None) return;
    // The result and its time are stored first because FillResult reads both. Taking the time here
    // also keeps the slow motion out of it.
    result_ = result;
    resultTime_ = driveTime();
    FillResult();
    SetActive(ControlButtonsPanel, false);
    StartCoroutine(DelayC(panel));
}

void pLAYui::FillResult() {
    auto show = [](const engine::Ref<engine::ui::Text>& t, const std::string& s) {
        if (t) t->set_text(s);
    };
    if (result_ == Result::FailedWater || result_ == Result::FailedTime) {
        show(FailReason, result_ == Result::FailedTime ? "Out of time" : "Fell into the water");
        return;
    }
    if (result_ != Result::Complete) return;
    const ChosenDrive& drive = ChosenDrive::OfScene();
    int time = LevelRecord::Hundredths(resultTime_);
    // Finish is called before Best is read, so the best time shown is looked up after this one has
    // been handed in.
    bool faster = drive.keys() && LevelRecord::Finish(drive.mode, drive.level, time);
    std::optional<int> best = drive.keys() ? LevelRecord::Best(drive.mode, drive.level) : std::nullopt;
    show(TimeText, LevelRecord::Shown(time));
    // With no best time to show, this drive's own time stands in for it.
    show(BestText, LevelRecord::Shown(best.value_or(time)));
    show(BestCaption, faster ? "NEW BEST" : "BEST");
    if (Stars) Stars->Show(LevelRecord::Stars(time, StarTimes));
}

void pLAYui::HoldClock(bool held) {
    if (!SecText) return;
    // The blink runs only in the last ten seconds: resuming at 30 leaves it off, resuming at 8
    // starts it again.
    auto* blink = SecText->gameObject().GetComponent<engine::ui::Animator>();
    // Switched off, the blink gives the digits back their full alpha.
    if (blink) blink->set_enabled(!held && Timer <= 10);
}

// Shared by the pause, the loss of focus and the results. Hiding the control panel is what makes
// Driving() false; the time scale is left to the caller.
void pLAYui::LeaveDriving() {
    SetActive(ControlButtonsPanel, false);
    if (SoundOn()) engine::AudioListener::set_pause(true);
    HoldClock(true);
}

void pLAYui::ShowPausePanel() {
    SetActive(PausePanel, true);
    SetActive(MobileDragP, false);
}

// The name is taken by value so that it lives in the coroutine across its waits; a reference to
// the caller's temporary string would dangle after the first one.
engine::Routine pLAYui::DelayC(std::string WhichPanel) {
    LeaveDriving();
    if (WhichPanel == "PauseD") {
        Ads()->ShowInterstitial();
        Ads()->ShowBanner_Admob(3);
        co_await engine::WaitUntil{[] { return AdsManager::Instance()->MoveOnAfterAd(); }};
        // Waits in real time, since at kStopped two seconds of game time would last 20,000 real
        // ones.
        co_await engine::WaitForSecondsRealtime{2.0};
        ShowPausePanel();
    } else if (WhichPanel == "Fail" || WhichPanel == "Complete") {
        engine::Time::set_timeScale(kSlowMotion);
        SetActive(MobileDragP, false);
        co_await engine::WaitForSecondsRealtime{2.5};
        Ads()->ShowInterstitial();
        Ads()->ShowBanner_Admob(3);
        co_await engine::WaitUntil{[] { return AdsManager::Instance()->MoveOnAfterAd(); }};
        // Time nearly stops only once the ad is done with; until then the slow motion goes on.
        engine::Time::set_timeScale(kStopped);
        co_await engine::WaitForSecondsRealtime{2.0};
        SetActive(WhichPanel == "Fail" ? LevelFailed : LevelComplete, true);
    }
}

// ---------------------------------------------------------------- buttons

void pLAYui::PlayUiButtons(const std::string& whichButton) {
    if (whichButton == "Restart") {
        engine::SceneManager::LoadScene("PlayScene");
    } else if (whichButton == "Suspension") {
        auto* animator = SuspensionPanel ? SuspensionPanel->GetComponent<engine::ui::Animator>() : nullptr;
        // IsSuspension holds what the next press will do, not what is showing now: it is applied
        // to the panel and both arrows first, then flipped.
        if (animator) animator->SetBool("SuspensionIn", IsSuspension);
        SetActive(ButtonSuspensionArrow2, !IsSuspension);
        SetActive(ButtonSuspensionArrow1, IsSuspension);
        IsSuspension = !IsSuspension;
    } else if (whichButton == "Pause") {
        StartCoroutine(DelayC("PauseD"));
        // DelayC does not set the time scale on its pause path, so it is done here.
        engine::Time::set_timeScale(kStopped);
    } else if (whichButton == "Resume") {
        if (SoundOn()) engine::AudioListener::set_pause(false);
        // Undoes LeaveDriving and ShowPausePanel. Driving() turns true again only when both this
        // panel and the time scale below are restored.
        SetActive(ControlButtonsPanel, true);
        SetActive(PausePanel, false);
        SetActive(MobileDragP, true);
        Ads()->HideBanner_Admob(3);
        engine::Time::set_timeScale(1.0f);
        HoldClock(false);
        if (auto* car = vehicle_physics::VehicleController::ActivePlayer())
            car->SetEngineSound({1.75f, 0.75f, 0.425f, 0.18f, 0.015f});
    } else if (whichButton == "RateUs") {
        StoreLinks::Rate();
    } else if (whichButton == "Share") {
        StoreLinks::Share();
    } else if (whichButton == "Home") {
        engine::SceneManager::LoadScene("MainScene");
        SharedFlags::IsHome() = true;
    } else if (whichButton == "OnLight") {
        IsLight = !IsLight;
        for (auto& light : HeadLight) SetActive(light, IsLight);
    } else if (whichButton == "Next") {
        engine::SceneManager::LoadScene("MainScene");
        SharedFlags::IsClick() = true;
        SharedFlags::IsHome() = true;
    }
}

void pLAYui::SoundOnOff() {
    if (SavedKeys::CreateIfMissing(Key::Sound)) {
        engine::AudioListener::set_pause(false);
    } else {
        bool on = SoundOn();
        SavedKeys::SetText(Key::Sound, on ? "Off" : "On");
        // Here `on` is the setting before the press, so sound that was on is now paused, and the
        // other way round.
        engine::AudioListener::set_pause(on);
    }
    ShowSound();
}

// Reads the saved setting rather than the listener, which is also paused behind panels while the
// sound is set to on.
void pLAYui::ShowSound() {
    bool on = SoundOn();
    if (SoundIcon) SoundIcon->set_shape(on ? engine::ui::icons::SoundOn() : engine::ui::icons::SoundOff());
    if (SoundText) SoundText->set_text(on ? "Sound on" : "Sound off");
}

void pLAYui::ClickSound() { StartCoroutine(ButtonSoundC()); }

engine::Routine pLAYui::ButtonSoundC() {
    SetActive(ButtonSound, true);
    co_await engine::WaitForSeconds{0.5};
    SetActive(ButtonSound, false);
}

void pLAYui::OnValueChangeSlider() {
    auto* car = vehicle_physics::VehicleController::ActivePlayer();
    if (!car || !CarPowerSlider) return;
    // The slider works as a switch: only exactly 1 gives the higher torque, and 0.99 still gives
    // 190.
    car->set_maxEngineTorque(CarPowerSlider->value() == 1.0f ? 250.0f : 190.0f);
}

// ---------------------------------------------------------------- control schemes

void pLAYui::RestoreControlScheme() {
    SavedKeys::CreateIfMissing(Key::ControlNo);
    // WhichControl is the scheme the next SetMobileController call applies, so loading the saved
    // number and calling it once restores the player's choice.
    WhichControl = SavedKeys::Int(Key::ControlNo);
    SetMobileController();
}

// Applies the current position and moves on to the next. From 2 it applies scheme 2 and leaves 3;
// the next call applies 3 and wraps to 0.
void pLAYui::SetMobileController() {
    int p = WhichControl;
    // A hand-edited position at the very top stays there rather than overflow:
    // out of 0..3 it applies nothing either way.
    WhichControl = p < std::numeric_limits<std::int32_t>::max() ? p + 1 : p;
    if (p < 0 || p > 3) return;  // a hand-edited store: nothing to apply at this position
    if (p == 3) WhichControl = 0;
    ApplyControlScheme(p);
}

// The reverse lookup of kSchemeInputs; an input type that is not in the table counts as scheme 0.
int pLAYui::SchemeInUse() {
    for (int i = 0; i < kSchemes; ++i)
        if (kSchemeInputs[i] == vehicle_physics::VehicleSettings::Current().mobileInputType) return i;
    return 0;
}

// Scheme n pairs an input type with the control set that holds its controls.
void pLAYui::ApplyControlScheme(int scheme) {
    // The scheme is used as an index unchecked, so callers must keep it within 0..3, as
    // SetMobileController does.
    vehicle_physics::VehicleSettings::Current().mobileInputType = kSchemeInputs[scheme];
    // In the cycle's last step the store comes before the sets, as the others' after.
    if (scheme == 3) SavedKeys::SetInt(Key::ControlNo, 3);
    // Exactly one set is active for each scheme. The set names do not follow the input types:
    // scheme 0 is SteeringWheel input with the Arrow set.
    SetActive(Steering, scheme == 3);
    SetActive(Arrow, scheme == 0);
    SetActive(Tilt, scheme == 1);
    SetActive(Joystick, scheme == 2);
    if (scheme != 3) SavedKeys::SetInt(Key::ControlNo, scheme);
}

// ---------------------------------------------------------------- rig sliders

void pLAYui::OnPointerDownWheelWidth() { SuspensionOffroadCar::ISWheelWidth() = true; }
// Each of these flags is static and stays true from press to release, so a press without its
// release would leave it raised.
void pLAYui::OnPointerUpWheelWidth() { SuspensionOffroadCar::ISWheelWidth() = false; }
void pLAYui::OnPointerDownWheelRadius() { SuspensionOffroadCar::ISWheelRadius() = true; }
void pLAYui::OnPointerUpWheelRadius() { SuspensionOffroadCar::ISWheelRadius() = false; }
void pLAYui::OnPointerDownSuspensionWidth() { SuspensionOffroadCar::IsSuspensionWidth() = true; }
void pLAYui::OnPointerUpSuspensionWidth() { SuspensionOffroadCar::IsSuspensionWidth() = false; }

// ---------------------------------------------------------------- cross-promotion

void pLAYui::OpenCrossPromotion(std::size_t index) {
    // The list may be shorter than the row of buttons or have blank entries; those buttons do
    // nothing.
    if (index >= CrossPromotionGames.size() || CrossPromotionGames[index].empty()) return;
    engine::platform::OpenURL("market://details?id=" + CrossPromotionGames[index]);
}

// Buttons count from 1 and the list from 0, so MoreGame16 opens entry 15.
void pLAYui::MoreGame1() { OpenCrossPromotion(0); }
void pLAYui::MoreGame2() { OpenCrossPromotion(1); }
void pLAYui::MoreGame3() { OpenCrossPromotion(2); }
void pLAYui::MoreGame4() { OpenCrossPromotion(3); }
void pLAYui::MoreGame5() { OpenCrossPromotion(4); }
void pLAYui::MoreGame6() { OpenCrossPromotion(5); }
void pLAYui::MoreGame7() { OpenCrossPromotion(6); }
void pLAYui::MoreGame8() { OpenCrossPromotion(7); }
void pLAYui::MoreGame9() { OpenCrossPromotion(8); }
void pLAYui::MoreGame10() { OpenCrossPromotion(9); }
void pLAYui::MoreGame11() { OpenCrossPromotion(10); }
void pLAYui::MoreGame12() { OpenCrossPromotion(11); }
void pLAYui::MoreGame13() { OpenCrossPromotion(12); }
void pLAYui::MoreGame14() { OpenCrossPromotion(13); }
void pLAYui::MoreGame15() { OpenCrossPromotion(14); }
void pLAYui::MoreGame16() { OpenCrossPromotion(15); }

}  // namespace game
