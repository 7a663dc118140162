#pragma once
namespace engine {
class GameObject;
}
namespace game {
class CPInterstitialAd;
}

namespace scenes {

// The cross-promotion views of the menu scene: the banner icon and banner
// rectangle (CPBannerIcon, CPBannerRect, each with its button MyAdBtn) on the
// main panel, and the full-screen promotion cppopUpAd on its own canvas above
// everything under `canvas`. Returns the full-screen promotion, for the garage.
game::CPInterstitialAd* BuildCpViews(engine::GameObject* mainPanel, engine::GameObject* canvas);

}  // namespace scenes
