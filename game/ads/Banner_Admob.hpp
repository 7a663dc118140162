#pragma once
#include <memory>
#include <string>

#include "packages/mobile_ads/mobile_ads.hpp"

namespace game {

enum class BannerPositions { TopCentre = 0, TopRight = 1, TopLeft = 2, BottomCentre = 3, BottomRight = 4,
                             BottomLeft = 5, ScreenCentre = 6 };
enum class BannerSizes { Standard_320x50 = 0, Large_320x100 = 1, MediumRectangle_300x250 = 2,
                         Adaptive_AutoWidthHeight = 3 };

// One banner slot of the ads manager: a banner view with its own unit id,
// anchor and size, created and loaded on first need and kept until destroyed.
class Banner_Admob {
public:
    bool IsPrivacyPolicyAcceptedBanner = true;
    std::string BannerAdId_Admob;
    BannerPositions Banner_Position = BannerPositions::BottomCentre;
    BannerSizes BannerSize = BannerSizes::Standard_320x50;
    std::unique_ptr<mobile_ads::BannerView> BannerAdView;

    void LoadBannerAd();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void CreateBannerAdView();
    mobile_ads::AdRequest CreateBannerAdRequest() const;
    mobile_ads::AdSize GetBannerAdSize() const;
    mobile_ads::AdPosition GetBannerPosition() const;
};

}  // namespace game
