/*
 * Runs one banner through its life: the view is built on the first load or show, reused after
 * that, and dropped by DestroyBanner. Unit id, size and position are read only when the view is
 * created, so a later change takes effect after a destroy.
 */
#include "game/ads/Banner_Admob.hpp"

namespace game {

void Banner_Admob::LoadBannerAd() {
    if (!BannerAdView) CreateBannerAdView();
    BannerAdView->LoadAd(CreateBannerAdRequest());
    // Hidden at once, so preloading at start-up puts nothing on the screen.
    BannerAdView->Hide();
}

void Banner_Admob::ShowBanner() {
    // The load leaves the view hidden, so Show has to follow it.
    if (!BannerAdView) LoadBannerAd();
    BannerAdView->Show();
}

void Banner_Admob::HideBanner() {
    if (BannerAdView) BannerAdView->Hide();
}

void Banner_Admob::DestroyBanner() {
    if (BannerAdView) {
        BannerAdView->Destroy();
        BannerAdView.reset();
    }
}

void Banner_Admob::CreateBannerAdView() {
    // Replacing the pointer alone would drop an old view without its Destroy call.
    DestroyBanner();
    BannerAdView = std::make_unique<mobile_ads::BannerView>(BannerAdId_Admob, GetBannerAdSize(), GetBannerPosition());
}

mobile_ads::AdRequest Banner_Admob::CreateBannerAdRequest() const {
    mobile_ads::AdRequest request;
    if (!IsPrivacyPolicyAcceptedBanner) {
        request.AddExtra("npa", "1");
        request.AddExtra("rdp", "1");
    }
    return request;
}

mobile_ads::AdSize Banner_Admob::GetBannerAdSize() const {
    switch (BannerSize) {
        case BannerSizes::Standard_320x50: return mobile_ads::AdSize::Banner();
        case BannerSizes::Large_320x100: return mobile_ads::AdSize::Custom(320, 100);
        case BannerSizes::MediumRectangle_300x250: return mobile_ads::AdSize::MediumRectangle();
        case BannerSizes::Adaptive_AutoWidthHeight:
            return mobile_ads::AdSize::AnchoredAdaptive(mobile_ads::AdSize::FullWidth);
    }
    // Reached only by a number outside the enum, which gets the standard banner.
    return mobile_ads::AdSize::Banner();
}

mobile_ads::AdPosition Banner_Admob::GetBannerPosition() const {
    using P = mobile_ads::AdPosition;
    switch (Banner_Position) {
        case BannerPositions::TopCentre: return P::Top;
        case BannerPositions::TopRight: return P::TopRight;
        case BannerPositions::TopLeft: return P::TopLeft;
        case BannerPositions::BottomCentre: return P::Bottom;
        case BannerPositions::BottomRight: return P::BottomRight;
        case BannerPositions::BottomLeft: return P::BottomLeft;
        case BannerPositions::ScreenCentre: return P::Center;
    }
    return P::Bottom;
}

}  // namespace game
