#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/state/SharedFlags.hpp"

namespace game {

// The menu scene's controller: applies the saved quality and sound settings,
// unlocks the level buttons progress allows, draws the weather, runs the
// menu's loading screens, serves the mode, level and settings controls, and
// turns watched rewarded ads into the garage's counters.
class carSelectionHandler;

class mainUi : public engine::Component {
public:
    engine::Ref<engine::ui::Dropdown> Qualityset;
    std::vector<engine::Ref<engine::ui::Button>> LevelButtonTracks;
    std::vector<engine::Ref<engine::ui::Button>> LevelButtonStunt;
    std::vector<engine::Ref<engine::ui::Button>> LevelButtonSpline;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::GameObject> Mainpanel;
    engine::Ref<engine::ui::Toggle> SoundToggle;
    engine::Ref<engine::GameObject> RAIN;
    engine::Ref<engine::Light> DirectionalLight;
    glm::vec4 DayColor{1.0f};
    glm::vec4 NightColor{0.3f, 0.3f, 0.4f, 1.0f};
    std::shared_ptr<engine::Material> SkyboxDay;
    std::shared_ptr<engine::Material> SkyboxNight;
    // The garage vehicle's headlight objects: on in the rain, off by day.
    std::vector<engine::Ref<engine::GameObject>> HeadLight;
    engine::Ref<engine::GameObject> ButtonSound;
    engine::Ref<engine::GameObject> LevelTracksPanel;
    engine::Ref<engine::GameObject> LevelStuntPanel;
    engine::Ref<engine::GameObject> LevelSplinePanel;
    engine::Ref<engine::GameObject> ModeSelectionPanel;
    engine::Ref<engine::GameObject> AdnotAvailablePopUp;
    engine::Ref<engine::ui::Text> GraphicOptimizeT;
    engine::Ref<engine::ui::Text> RewardedAdText1;
    engine::Ref<engine::ui::Text> RewardedAdText2;
    engine::Ref<engine::ui::Text> RewardedAdText3;
    engine::Ref<engine::ui::Text> RewardedAdText4;
    // The privacy policy page, a setting of the scene.
    std::string PrivacyPolicyLink;

    // The garage component of the scene, found at start.
    engine::Ref<carSelectionHandler> CSH;

    static bool& IsGraphicOptimize() { return SharedFlags::IsGraphicOptimize(); }
    static bool& IsWatchAd1() { return SharedFlags::IsWatchAd1(); }
    static bool& IsWatchAd2() { return SharedFlags::IsWatchAd2(); }
    static bool& IsWatchAd3() { return SharedFlags::IsWatchAd3(); }
    static bool& IsWatchAd4() { return SharedFlags::IsWatchAd4(); }
    // The four rewarded-ad counters in memory, loaded at every menu start.
    static int& TotalWatchAd1() { return SharedFlags::TotalWatchAd1(); }
    static int& TotalWatchAd2() { return SharedFlags::TotalWatchAd2(); }
    static int& TotalWatchAd3() { return SharedFlags::TotalWatchAd3(); }
    static int& TotalWatchAd4() { return SharedFlags::TotalWatchAd4(); }

    void Awake() override;
    // Sets the engine's quality from the saved choice (drop-down item q is
    // engine level 2q) and returns the item, or -1 for an unknown saved value,
    // which leaves the level alone.
    static int ApplySavedQuality();
    void Start() override;
    void Update() override;

    void OnModeSelection(int a);
    void Lev(int a);
    void StuntLev(int a);
    void SplineRoadLev(int a);
    void BackOnLevel();
    void BackOnMode();
    void QualitySetting(int quality);
    void SoundOnOff(bool sound);
    void OnMainSceneButton(const std::string& WhichButton);
    void RateUs();
    void Share();
    void PrivacyPolicy();
    // The desktop's Quit button: the run ends after this frame.
    void Quit();
    void BirdsOrWind(const std::string& birdswind);
    void ClickSound();
    void WatchAd(int a);
    void WeatherAffect();

    engine::Routine Loading1stScreen();
    engine::Routine LoadingLvl();
    engine::Routine ButtonSoundC();
    engine::Routine NoAd();

private:
    void LoadRewardedCounters();
    engine::ui::Text* CounterText(int n) const;
    void UnlockLevels(int mode, std::vector<engine::Ref<engine::ui::Button>>& buttons);
};

}  // namespace game
