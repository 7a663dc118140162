#pragma once
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "game/state/SharedFlags.hpp"

namespace game {

class CPInterstitialAd;

// The garage: vehicle choice, the lock check, the garage's panels and the way
// from the main panel through the garage to the mode selection.
class carSelectionHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> MainPanel;
    // Carries an animator whose bool "IsSettingOn" slides the panel in and out.
    engine::Ref<engine::GameObject> SettingPanel;
    engine::Ref<engine::GameObject> C1UnlockCondition;
    engine::Ref<engine::GameObject> C3UnlockCondition;
    engine::Ref<engine::GameObject> C4UnlockCondition;
    engine::Ref<engine::GameObject> C5UnlockCondition;
    engine::Ref<engine::GameObject> ModeSelectionPanel;
    engine::Ref<engine::GameObject> GaragePanel;
    engine::Ref<engine::GameObject> BuyButton;
    engine::Ref<engine::GameObject> PlayButton;
    engine::Ref<engine::GameObject> car1;
    engine::Ref<engine::GameObject> car2;
    engine::Ref<engine::GameObject> car3;
    engine::Ref<engine::GameObject> car4;
    engine::Ref<engine::GameObject> car5;
    engine::Ref<CPInterstitialAd> cppopUpAd;

    // Raised by the play screen's "Next": show the main panel when the menu opens.
    static bool& IsClick() { return SharedFlags::IsClick(); }
    // The garage's one cross-promotion interstitial of the run is scheduled.
    static bool& IsAD() { return SharedFlags::IsAD(); }

    void Start() override;

    void Mazda();
    void MonaterTruck();
    void Jeep();
    void Pickup();
    void BlueJeep();
    void BuyCars();
    void CloseCondition();
    void CarLockHandler();
    void PlayClick();
    void GaragePlayC();
    void BackClickFromMod();
    void BackFromCarS();
    void OnSettingClick();
    void BackFromSettings();
    void OnCrossPermotionAd();

    // Whether vehicle v (2 to 5) is locked now; vehicle 1 and any other number never are.
    static bool IsLocked(int v);
    // The unlock panel of vehicle v (2 to 5), else empty.
    engine::GameObject* UnlockPanel(int v) const;

private:
    void ShowOnly(int v);
    void ChooseAndCheck(int v);
};

}  // namespace game
