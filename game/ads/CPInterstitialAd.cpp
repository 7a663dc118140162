/*
 * Shows a full-screen promotion that is prepared ahead of time. A watcher coroutine polls the
 * manager until an ad is ready, then takes its link and picture and raises IsAdLoaded, without
 * which ShowAd does nothing. Tapping or closing resets the screen, asks the manager for another ad
 * and starts a new watcher.
 */
#include "game/ads/CPInterstitialAd.hpp"

#include <charconv>

#include "engine/platform/device.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/CPManager.hpp"

namespace game {

namespace {

// 3 -> "3", 2.5 -> "2.5": the shortest text that reads back as the same number.
std::string Shortest(float value) {
    // Ample for a float, whose shortest form takes about 15 characters. to_chars writes no
    // terminator, so the string is built from both ends.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

void CPInterstitialAd::Start() {
    engine::Ref<CPInterstitialAd> self = this;
    if (AdCloseBtn) AdCloseBtn->onClick.AddListener([self] {
        if (self) self->OnAdClose();
    });
    if (AdBtn) AdBtn->onClick.AddListener([self] {
        if (self) self->OnAdClick();
    });
    BeforeAdLoadSetup();
    WaitForNextAd();
}

void CPInterstitialAd::BeforeAdLoadSetup() {
    if (BgImage) BgImage->set_enabled(false);
    SetActive(AdHolder, false);
    SetActive(CloseIcon, false);
    SetActive(CountdownText, false);
    IsAdCloseableNow = false;
    IsAdLoaded = false;
}

void CPInterstitialAd::WaitForNextAd() {
    // One watcher at a time, however often the player closes or taps.
    if (check_.running()) StopCoroutine(check_);
    check_ = StartCoroutine(CheckForInterstitialAdCo());
}

engine::Routine CPInterstitialAd::CheckForInterstitialAdCo() {
    co_await engine::WaitUntil{[] {
        CPManager* m = CPManager::Instance();
        return m && m->IsInterstitialAdReady();
    }};
    CPManager* m = CPManager::Instance();
    AdStoreLink = m->GetInterstitialAdStoreLink();
    std::shared_ptr<engine::Texture> picture = m->GetInterstitialAdImage();
    if (!picture || !AdImage) co_return;
    AdImage->set_sprite(engine::Sprite::Whole(std::move(picture)));
    // Raised last, because ShowAd relies on this flag alone for the link and the picture.
    IsAdLoaded = true;
}

void CPInterstitialAd::ShowAd() {
    // Shown without a picture it would be an empty screen that opens nothing.
    if (!IsAdLoaded) return;
    if (UseCountdownToCloseAd) {
        // With a CountdownTime of 0 the coroutine finishes inside this call, and the assignment
        // then overwrites the empty handle it had set.
        CountdownCoObj = StartCoroutine(CountdownCo());
        if (!CountdownCoObj.running()) CountdownCoObj = {};  // nothing to count down: it ended at once
    } else {
        IsAdCloseableNow = true;
        SetActive(CloseIcon, true);
    }
    if (BgImage) BgImage->set_enabled(true);
    SetActive(AdHolder, true);
    // Each loaded ad is shown once; further calls return until the watcher brings another.
    IsAdLoaded = false;
}

engine::Routine CPInterstitialAd::CountdownCo() {
    SetActive(CountdownText, true);
    float t = CountdownTime;
    while (t > 0) {
        // A CountdownTime of 3 shows 3, 2, 1 and allows closing after 3 s; 2.5 shows 2.5, 1.5, 0.5
        // and takes 3 s as well.
        SetCountdownText(Shortest(t));
        t -= 1;
        co_await engine::WaitForSecondsRealtime{1.0};
    }
    IsAdCloseableNow = true;
    SetActive(CloseIcon, true);
    SetActive(CountdownText, false);
    CountdownCoObj = {};
}

void CPInterstitialAd::SetCountdownText(const std::string& text) {
    if (!CountdownText) return;
    if (auto* label = CountdownText->GetComponent<engine::ui::Text>()) label->set_text(text);
}

void CPInterstitialAd::OnAdClick() {
    // A tap can come during the countdown, which would otherwise go on to show the close icon on a
    // screen already reset.
    if (CountdownCoObj.running()) StopCoroutine(CountdownCoObj);
    CountdownCoObj = {};
    BeforeAdLoadSetup();
    // Opened before the new watcher starts, since that overwrites AdStoreLink.
    engine::platform::OpenURL(AdStoreLink);
    if (CPManager* m = CPManager::Instance()) m->LoadInterstitialAd();
    WaitForNextAd();
}

void CPInterstitialAd::OnAdClose() {
    // Closing is refused until the countdown has ended, so there is none to stop here.
    if (!IsAdCloseableNow) return;
    BeforeAdLoadSetup();
    if (CPManager* m = CPManager::Instance()) m->LoadInterstitialAd();
    WaitForNextAd();
}

}  // namespace game
