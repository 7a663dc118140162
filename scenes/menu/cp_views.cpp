#include "scenes/menu/cp_views.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/CPBannerAd.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "scenes/kit/ui_kit.hpp"

namespace scenes {

using namespace engine;
namespace kit = scenes::ui;

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};

// A banner view on the panel, its picture button filling it. The picture keeps
// its shape inside the box; the button stays hidden until a picture arrives.
void Banner(GameObject* panel, const std::string& name, game::BannerAdType type, glm::vec2 anchor, glm::vec2 size,
            glm::vec2 position) {
    GameObject* go = kit::Rect(panel, name, anchor, anchor, size, position);
    auto* view = go->AddComponent<game::CPBannerAd>();
    view->bannerAdType = type;

    GameObject* buttonGo = kit::Rect(go, "MyAdBtn", {0, 0}, {1, 1}, {0, 0});
    auto* picture = kit::Image(buttonGo, kWhite);
    picture->preserveAspect = true;
    auto* button = buttonGo->AddComponent<engine::ui::Button>();
    button->set_targetGraphic(picture);
    view->MyAdBtn = button;
}

}  // namespace

game::CPInterstitialAd* BuildCpViews(GameObject* mainPanel, GameObject* canvas) {
    // Corners the main panel leaves free at 1280x720: the icon top right, clear
    // of the title; the rectangle bottom left, clear of the rate/share row.
    Banner(mainPanel, "CPBannerIcon", game::BannerAdType::Icon, {1, 1}, {120, 120}, {-80, -80});
    Banner(mainPanel, "CPBannerRect", game::BannerAdType::Rect, {0, 0}, {420, 110}, {230, 75});

    // The full-screen promotion draws and takes taps above the menu and its
    // loading panel: a nested canvas with its own, higher order.
    GameObject* popUp = kit::Canvas("cppopUpAd", 50, canvas);
    engine::ui::RectTransform::Of(*popUp).StretchToParent();
    auto* view = popUp->AddComponent<game::CPInterstitialAd>();

    // The backdrop dims the menu and swallows taps while the promotion is up.
    GameObject* bgGo = kit::Rect(popUp, "BgImage", {0, 0}, {1, 1}, {0, 0});
    auto* bg = kit::Image(bgGo, {0.0f, 0.0f, 0.0f, 0.8f});
    bg->set_enabled(false);

    GameObject* holder = kit::Rect(popUp, "AdHolder", kCentre, kCentre, {960, 560});
    GameObject* adBtnGo = kit::Rect(holder, "AdBtn", {0, 0}, {1, 1}, {0, 0});
    auto* frame = kit::Image(adBtnGo, kit::colors::Backdrop);
    auto* adBtn = adBtnGo->AddComponent<engine::ui::Button>();
    adBtn->set_targetGraphic(frame);
    GameObject* adImageGo = kit::Rect(adBtnGo, "AdImage", {0, 0}, {1, 1}, {-16, -16});
    auto* adImage = kit::Image(adImageGo, kWhite, false);
    adImage->preserveAspect = true;

    // Close button on the holder's top-right corner: the count-down shows in
    // it until closing is allowed, then the close mark.
    GameObject* closeGo = kit::Rect(holder, "AdCloseBtn", {1, 1}, {1, 1}, {76, 76});
    auto* closeBack = kit::Image(closeGo, kit::colors::Panel);
    auto* closeBtn = closeGo->AddComponent<engine::ui::Button>();
    closeBtn->set_targetGraphic(closeBack);
    auto* closeIcon = kit::Label(closeGo, "CloseIcon", "X", 40, kCentre, {76, 76});
    closeIcon->raycastTarget = false;
    closeIcon->gameObject().SetActive(false);
    auto* countdown = kit::Label(closeGo, "CountdownText", "", 36, kCentre, {76, 76});
    countdown->raycastTarget = false;
    countdown->gameObject().SetActive(false);
    holder->SetActive(false);

    view->BgImage = bg;
    view->AdHolder = holder;
    view->AdImage = adImage;
    view->AdBtn = adBtn;
    view->AdCloseBtn = closeBtn;
    view->CloseIcon = &closeIcon->gameObject();
    view->CountdownText = &countdown->gameObject();
    return view;
}

}  // namespace scenes
