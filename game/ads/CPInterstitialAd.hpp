#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"

namespace game {

// The full-screen cross-promotion: waits, hidden, for the feed manager to
// prepare a promotion, then shows it when asked. The close button acts only
// after a count-down in real time (so it runs on behind a lowered time
// scale); tapping the picture opens the promoted game's store page at any time.
class CPInterstitialAd : public engine::Component {
public:
    bool UseCountdownToCloseAd = true;
    float CountdownTime = 3.0f;  // seconds
    engine::Ref<engine::ui::Image> BgImage;
    engine::Ref<engine::GameObject> AdHolder;
    engine::Ref<engine::ui::Image> AdImage;
    engine::Ref<engine::ui::Button> AdBtn;
    engine::Ref<engine::ui::Button> AdCloseBtn;
    engine::Ref<engine::GameObject> CloseIcon;
    engine::Ref<engine::GameObject> CountdownText;  // carries a Text
    std::string AdStoreLink;
    bool IsAdCloseableNow = false;
    bool IsAdLoaded = false;
    engine::RoutineHandle CountdownCoObj;

    void Start() override;

    // A downloaded promotion waits unshown.
    bool CanShowAd() const { return IsAdLoaded; }
    // Covers the screen with the loaded promotion; does nothing without one.
    void ShowAd();
    void OnAdClick();
    void OnAdClose();

    void BeforeAdLoadSetup();
    engine::Routine CheckForInterstitialAdCo();
    engine::Routine CountdownCo();

private:
    void WaitForNextAd();
    void SetCountdownText(const std::string& text);

    engine::RoutineHandle check_;
};

}  // namespace game
