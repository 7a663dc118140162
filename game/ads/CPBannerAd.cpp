/*
 * Fills a menu button with one entry of the cross-promotion feed. Start hides the button and
 * launches a coroutine that waits for the list of its kind, picks an entry and hands it to
 * SetupAd, which keeps the store link and starts the picture download. The button appears once the
 * picture is in place and stays hidden if the download fails.
 */
#include "game/ads/CPBannerAd.hpp"

#include "engine/core/random.hpp"
#include "engine/net/web_request.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/texture.hpp"
#include "engine/webtexture/texture_download.hpp"
#include "game/ads/CPManager.hpp"

namespace game {

namespace {

// Picks one entry of a ready list, every entry equally likely.
pugi::xml_node PickEntry(pugi::xml_node list) {
    int count = CPManager::EntryCount(list);
    // An empty list gives a null node, which the callers test before setting anything up.
    if (count <= 0) return {};
    return CPManager::EntryAt(list, engine::Random::Range(0, count));
}

}  // namespace

void CPBannerAd::Start() {
    if (!MyAdBtn) return;
    auto* image = MyAdBtn->gameObject().GetComponent<engine::ui::Image>();
    if (!image) return;
    AdImage = image;
    AdBtnObj = &MyAdBtn->gameObject();
    AdBtnObj->SetActive(false);
    if (bannerAdType == BannerAdType::Icon)
        StartCoroutine(CheckForBannerIconAdCo());
    else if (bannerAdType == BannerAdType::Rect)
        StartCoroutine(CheckForBannerRectAdCo());
}

engine::Routine CPBannerAd::CheckForBannerIconAdCo() {
    // The manager is looked up anew on each poll, since it may not exist yet when the banner
    // starts.
    co_await engine::WaitUntil{[] {
        CPManager* m = CPManager::Instance();
        return m && m->BannerIconAdNodeStatus();
    }};
    if (pugi::xml_node entry = PickEntry(CPManager::Instance()->GetBannerIconAdsList())) SetupAd(entry);
}

engine::Routine CPBannerAd::CheckForBannerRectAdCo() {
    co_await engine::WaitUntil{[] {
        CPManager* m = CPManager::Instance();
        return m && m->BannerRectAdNodeStatus();
    }};
    if (pugi::xml_node entry = PickEntry(CPManager::Instance()->GetBannerRectAdsList())) SetupAd(entry);
}

void CPBannerAd::SetupAd(pugi::xml_node entry) {
    AdStoreLink = CPManager::Field(entry, "storelink");
    StartCoroutine(DownloadBannerAdImageCo(CPManager::Field(entry, "imagelink")));
}

// The link is taken by value: SetupAd passes a temporary, and a reference to it would dangle once
// the coroutine suspends.
engine::Routine CPBannerAd::DownloadBannerAdImageCo(std::string adimagelink) {
    auto request = engine::WebRequestTexture::Get(std::move(adimagelink));
    request->Send();
    co_await request->UntilDone();
    if (request->result() != engine::WebRequestResult::Success) co_return;
    std::shared_ptr<engine::Texture> picture = engine::WebRequestTexture::GetContent(*request);
    // The download spans frames in which the button or its image may have been destroyed, so they
    // are tested again after the wait.
    if (!picture || !AdImage || !MyAdBtn || !AdBtnObj) co_return;
    AdImage->set_sprite(engine::Sprite::Whole(std::move(picture)));
    engine::Ref<CPBannerAd> self = this;
    MyAdBtn->onClick.AddListener([self] {
        if (self) self->OnAdClick();
    });
    AdBtnObj->SetActive(true);
}

void CPBannerAd::OnAdClick() {
    engine::platform::OpenURL(AdStoreLink);
    if (AdBtnObj) AdBtnObj->SetActive(false);
    gameObject().SetActive(false);
}

}  // namespace game
