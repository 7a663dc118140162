#pragma once
// What the test network puts on screen, built from UI widgets on a canvas of
// its own that outlives scene loads and sorts above every game canvas.
//
//   TestAds                  the canvas
//     TestBanners            one "TestBanner" rectangle per visible banner
//     TestAdCard             the full-screen ad; takes every tap (a click)
//       TestAdTitle          "Test Ad — Interstitial"
//       TestAdUnit           the ad unit id
//       TestAdCountdown      "Reward in 5", then "Reward granted"
//       TestAdClose          the close button, top right
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "packages/mobile_ads/mobile_ads.hpp"

namespace engine::ui {
class Text;
}

namespace mobile_ads {

struct BannerInfo;

// Above the game's pop-up lists (30000) and anything else a game would sort.
inline constexpr int kTestAdSortingOrder = 32000;

// "Interstitial", "Rewarded", "Rewarded Interstitial".
const char* FormatTitle(AdFormat format);

class AdOverlay {
public:
    struct State {
        std::optional<AdFormat> showing;
        std::string adUnitId;
        std::optional<double> rewardSecondsLeft;  // rewarded formats only
        bool rewardGranted = false;
        std::vector<const BannerInfo*> visibleBanners;
    };

    // The widgets go into `world` (none: nothing is ever built).
    AdOverlay(engine::World* world, std::function<void()> onClose, std::function<void()> onClick);
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Makes the widgets agree with the state. With mayBuild, builds them on
    // first need, while their world is the current one (the UI kit builds in
    // the current world); else at the next call that may build.
    void Sync(const State& state, bool mayBuild);
    // Leaves the widgets to their world; a later Sync builds new ones.
    void Forget();

    engine::GameObject* root() const { return root_.get(); }

private:
    bool Build();
    void SyncBanners(const std::vector<const BannerInfo*>& visible);

    engine::World* world_ = nullptr;
    std::function<void()> on_close_;
    std::function<void()> on_click_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> banners_;
    engine::Ref<engine::GameObject> card_;
    engine::Ref<engine::ui::Text> title_;
    engine::Ref<engine::ui::Text> unit_;
    engine::Ref<engine::ui::Text> countdown_;
    std::map<long long, engine::Ref<engine::GameObject>> banner_views_;
};

}  // namespace mobile_ads
