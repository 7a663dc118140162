/*
 * Builds the first scene: a splash screen with a loading bar, and the two objects that hold the
 * game's advertisements and its ambient sound. Each builder creates its objects in code and wires
 * them by setting component fields, so the components get their widgets, clips and unit ids from
 * here. Widgets are made before the component that points to them. Nothing is returned: the
 * objects live on in the scene.
 */
#include "engine/audio/audio_source.hpp"
#include "engine/audio/procedural_sounds.hpp"
#include "engine/core/world.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/menus/SoundManager.hpp"
#include "game/state/Loading.hpp"
#include "game/state/SplashProgress.hpp"
#include "scenes/banner_slots.hpp"
#include "scenes/build_list.hpp"
#include "scenes/kit/ui_kit.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace scenes {

using namespace engine;
namespace kit = scenes::ui;

namespace {

// The network's public test unit ids: they always serve test content.
constexpr const char* kInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kRewardedInterstitialUnit = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kBannerUnit = "ca-app-pub-3940256099942544/6300978111";

void BuildAdsManager() {
    GameObject* go = GameObject::Create("AdsManager");
    // The notice that an advertisement may appear, on its own canvas so it
    // travels with the manager across scenes.
    GameObject* canvas = kit::Canvas("AdsCanvas", 20000, go);
    // Low on the screen, above the tallest banner shown at the bottom with it.
    constexpr float kNoticeHeight = 90.0f;
    // The height is the banner's room, a gap, then half the panel: 250 + 24 + 45 = 319 for its
    // centre, which leaves its lower edge at 274, 24 above the banner. A change of slot 3's size
    // moves it along.
    GameObject* notice = kit::Rect(canvas, "AdMayAppearPanel", {0.5f, 0.0f}, {0.5f, 0.0f}, {520, kNoticeHeight},
                                   {0, banner_slots::Room(3) + 24.0f + 0.5f * kNoticeHeight});
    kit::Image(notice, kit::colors::Dim);
    kit::Label(notice, "Text", "An advertisement may appear", 30, {0.5f, 0.5f}, {500, 80});
    notice->SetActive(false);
    // Low on the screen: under the unlock panels' card (a rewarded video is
    // watched from there), above a bottom banner slot.
    GameObject* note = kit::Rect(canvas, "NoRewardNote", {0.5f, 0.0f}, {0.5f, 0.0f}, {640, 60}, {0, 88});
    // At 60 tall and centred on 88 the note spans 58 to 118, just clear of the 50 that slot 1
    // takes.
    kit::RoundedImage(note, kit::colors::Card, 18.0f, false);
    kit::Label(note, "Text", "No reward: the video was closed early", kit::type::Body, {0.5f, 0.5f}, {600, 56})
        ->raycastTarget = false;
    note->SetActive(false);

    auto* ads = go->AddComponent<game::AdsManager>();
    ads->Macr = game::MaximumAdContentRatting::MA;
    // Slots are appended, and their place in the list is the number that Room() takes, so this
    // runs once on a fresh manager.
    banner_slots::AddSlots(*ads, kBannerUnit);
    ads->InterstitialAdId_Admob = kInterstitialUnit;
    ads->RewardedAdId_Admob = kRewardedUnit;
    ads->RewardedInterstitialAdId_Admob = kRewardedInterstitialUnit;
    ads->AdMayAppearPanel = notice;
    ads->NoRewardNote = note;
}

void BuildSoundManager() {
    GameObject* go = GameObject::Create("SoundManager");
    auto* source = go->AddComponent<AudioSource>();
    source->set_loop(true);
    // The source has no clip yet; the two clips go to the SoundManager's fields below, so there is
    // nothing to play on waking.
    source->set_playOnAwake(false);
    source->set_volume(0.6f);
    source->set_category(AudioCategory::Ambience);
    auto* sound = go->AddComponent<game::SoundManager>();
    sound->Birds = ProceduralSounds::BirdSong();
    sound->Wind = ProceduralSounds::Wind();
}

void BuildSplash() {
    MainCamera({.background = kit::colors::Backdrop});

    GameObject* canvas = kit::Canvas("Canvas");
    GameObject* back = kit::Panel(canvas, "Splash", kit::colors::Backdrop);
    kit::Label(back, "Title", "BRAMBLETON", 96, {0.5f, 0.6f}, {1000, 140});
    // Shares the title's anchor, so the 90 between them holds at any screen height.
    kit::Label(back, "Subtitle", "off-road driving", 32, {0.5f, 0.6f}, {1000, 50}, {0, -90});
    GameObject* bar = kit::Rect(back, "LoadingBar", {0.5f, 0.25f}, {0.5f, 0.25f}, {640, 18});
    kit::Image(bar, {0.2f, 0.24f, 0.21f, 1.0f});
    GameObject* fillGo = kit::Rect(bar, "Fill", {0, 0}, {1, 1}, {0, 0});
    auto* fill = kit::Image(fillGo, kit::colors::Accent, false);
    // The rectangle stretches over the whole bar and stays that size; progress shows through the
    // fill amount, which starts at none.
    fill->type = engine::ui::Image::Type::Filled;
    fill->set_fillAmount(0.0f);
    auto* progress = back->AddComponent<game::SplashProgress>();
    progress->Fill = fill;
}

}  // namespace

// The three builders share no objects, each making its own roots.
void BuildBoot() {
    BuildSplash();
    BuildAdsManager();
    BuildSoundManager();
    auto* loading = GameObject::Create("Loading");
    loading->AddComponent<game::Loading>();
}

}  // namespace scenes
