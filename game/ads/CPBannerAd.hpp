#pragma once
#include <string>

#include <pugixml.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"

namespace game {

enum class BannerAdType { Icon = 0, Rect = 1 };

// A tappable cross-promotion banner in a menu: hidden until the feed has an
// entry of its kind and that entry's picture has arrived, then shown until the
// player taps it (which opens the promoted game's store page). It picks its
// entry once per scene load.
class CPBannerAd : public engine::Component {
public:
    BannerAdType bannerAdType = BannerAdType::Icon;
    engine::Ref<engine::ui::Button> MyAdBtn;  // must carry an Image
    engine::Ref<engine::GameObject> AdBtnObj;
    engine::Ref<engine::ui::Image> AdImage;
    std::string AdStoreLink;

    void Start() override;

    void OnAdClick();

    engine::Routine CheckForBannerIconAdCo();
    engine::Routine CheckForBannerRectAdCo();
    engine::Routine DownloadBannerAdImageCo(std::string adimagelink);
    void SetupAd(pugi::xml_node entry);
};

}  // namespace game
