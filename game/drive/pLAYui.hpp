#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/vector_shape.hpp"
#include "game/state/LevelRecord.hpp"
#include "game/state/SharedFlags.hpp"
#include "game/state/StarRow.hpp"

namespace game {

// The play screen: prepares the drive (terrain, banners, weather, the chosen
// vehicle, the control scheme, sound), runs the count-down and the drive
// timer, and owns the pause and result panels with the advertising pause in
// front of them.
class pLAYui : public engine::Component {
public:
    // How a drive ended, as far as it has.
    enum class Result { None, Complete, FailedWater, FailedTime };

    engine::Ref<engine::GameObject> Steering;
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<engine::GameObject> Tilt;
    engine::Ref<engine::GameObject> Joystick;
    std::int32_t WhichControl = 0;
    engine::Ref<engine::GameObject> car1;
    engine::Ref<engine::GameObject> car2;
    engine::Ref<engine::GameObject> car3;
    engine::Ref<engine::GameObject> car4;
    engine::Ref<engine::GameObject> car5;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> LevelFailed;
    engine::Ref<engine::GameObject> LevelComplete;
    engine::Ref<engine::GameObject> ControlButtonsPanel;
    engine::Ref<engine::GameObject> MobileDragP;
    engine::Ref<engine::GameObject> BlackPanel;
    engine::Ref<engine::GameObject> SuspensionPanel;
    engine::ObjectTemplate Terrain;
    std::vector<engine::Ref<engine::GameObject>> HeadLight;
    engine::Ref<engine::ui::Text> TimerText;
    engine::Ref<engine::GameObject> CrowdSound;
    engine::Ref<engine::Light> DirectionalLight;
    engine::Ref<engine::GameObject> RAIN;
    engine::Ref<engine::GameObject> TicTicSound;
    engine::Ref<engine::GameObject> ButtonSound;
    engine::Ref<engine::GameObject> GraphicOptimizeCrow;
    engine::Ref<engine::GameObject> LandingSpotCont;
    std::int32_t Timer = 0;
    bool IsLight = false;
    bool IsSuspension = false;
    engine::Ref<engine::ui::Text> SecText;
    engine::Ref<engine::ui::Text> MinText;
    // Weather of the drives until the menu opens again: 0 day, 1 rain.
    static std::int32_t& WhichWeather() { return SharedFlags::WhichWeather(); }
    glm::vec4 DayColor{1.0f};
    glm::vec4 NightColor{0.3f, 0.3f, 0.4f, 1.0f};
    std::shared_ptr<engine::Material> SkyboxDay;
    std::shared_ptr<engine::Material> SkyboxNight;
    engine::Ref<engine::GameObject> ArrowC;
    engine::Ref<engine::GameObject> ButtonSuspensionArrow1;
    engine::Ref<engine::GameObject> ButtonSuspensionArrow2;
    engine::Ref<engine::ui::Slider> CarPowerSlider;
    // The pause panel's sound button shows whether sound is on: its icon and its words.
    engine::Ref<engine::ui::ShapeImage> SoundIcon;
    engine::Ref<engine::ui::Text> SoundText;
    // Store identifiers of the publisher's other games, one per cross-promotion button.
    std::vector<std::string> CrossPromotionGames;
    // The failed panel's line saying why: "Fell into the water" or "Out of time".
    engine::Ref<engine::ui::Text> FailReason;
    // The complete panel's figures: this drive's time, the level's best
    // (with its caption, which hails a new one) and this drive's stars.
    engine::Ref<engine::ui::Text> TimeText;
    engine::Ref<engine::ui::Text> BestText;
    engine::Ref<engine::ui::Text> BestCaption;
    engine::Ref<StarRow> Stars;
    // The level's finish times for three and two stars; none: every finish earns one.
    std::optional<LevelRecord::StarTimes> StarTimes;

    // The drive time of every level.
    static constexpr std::int32_t kDriveSeconds = 260;
    // The control schemes the scheme button steps through, each setting one
    // mobile input type: 0 the wheel, 1 the buttons, 2 tilt, 3 the stick.
    static constexpr int kSchemes = 4;
    // The scheme of the input type in use.
    static int SchemeInUse();

    void Awake() override;
    void Start() override;
    void Update() override;
    // A drive under way pauses when the window loses focus and shows the
    // pause panel at once: the player did not ask, so no advertisement comes first.
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

    void OnLvlCpmlt();
    void OnLvlFail();
    void PlayUiButtons(const std::string& whichButton);
    void SoundOnOff();
    void ClickSound();
    void OnValueChangeSlider();
    void SetMobileController();

    void OnPointerDownWheelWidth();
    void OnPointerUpWheelWidth();
    void OnPointerDownWheelRadius();
    void OnPointerUpWheelRadius();
    void OnPointerDownSuspensionWidth();
    void OnPointerUpSuspensionWidth();

    // The cross-promotion buttons: each opens the store page of entry n - 1 of CrossPromotionGames.
    void MoreGame1();
    void MoreGame2();
    void MoreGame3();
    void MoreGame4();
    void MoreGame5();
    void MoreGame6();
    void MoreGame7();
    void MoreGame8();
    void MoreGame9();
    void MoreGame10();
    void MoreGame11();
    void MoreGame12();
    void MoreGame13();
    void MoreGame14();
    void MoreGame15();
    void MoreGame16();

    engine::Routine TimerC();
    engine::Routine TimerForLevel();
    engine::Routine DelayC(std::string WhichPanel);
    engine::Routine ButtonSoundC();

    // The first result of this drive and the game time it came at, in seconds
    // since the scene's first frame. A drive has one result: once the finish,
    // water or the clock has decided it, later ones are ignored.
    Result result() const { return result_; }
    // Takes seconds off the drive's clock (a recovery's cost), as its own
    // ticks would: the last ten seconds' ticking starts if it gets there,
    // and a clock left at 1 s or less fails the drive for time.
    void SpendSeconds(std::int32_t seconds);
    // The driving buttons, "Pause" among them, show while the drive runs and nothing covers it.
    bool Driving() const;
    double resultTime() const { return resultTime_; }
    double driveTime() const;

private:
    void WeatherStep();
    void ShowSound();
    void RestoreControlScheme();
    void ApplyControlScheme(int scheme);
    void Decide(Result result, const char* panel);
    void ShowClock();
    void StartTicking();
    void OutOfTime();
    // Fills the result panel the drive ends on; a finish keeps its time when it is the level's best.
    void FillResult();
    // Behind a panel the clock stands still showing its digits: a blink
    // stopped by the stopped time could leave them blank. Back to driving, it
    // blinks again through the last ten seconds.
    void HoldClock(bool held);
    // What every panel does first: the driving buttons and sound go.
    void LeaveDriving();
    void ShowPausePanel();
    void OpenCrossPromotion(std::size_t index);

    Result result_ = Result::None;
    double startTime_ = 0.0;
    double resultTime_ = 0.0;
    bool timerFailing_ = false;
};

}  // namespace game
