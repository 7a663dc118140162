/*
 * Draws the test ads as UI widgets and keeps them in step with a state handed in from outside.
 * Sync is the entry point: it builds the canvas on first need through Build, fills in and shows or
 * hides the full-screen card, then lets SyncBanners make or destroy one rectangle per visible
 * banner. Taps travel the other way, through the two callbacks given to the constructor, and
 * change no widget here. References to widgets are tested before use, because the widgets belong
 * to the world rather than to the overlay.
 */
#include "packages/mobile_ads/ad_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_builder.hpp"
#include "packages/mobile_ads/ad_network.hpp"
#include "packages/mobile_ads/local_network.hpp"

namespace mobile_ads {

using engine::GameObject;
using engine::ui::Text;
namespace build = engine::ui::build;

namespace {

const glm::vec4 kCardColor{0.10f, 0.12f, 0.16f, 1.0f};
const glm::vec4 kBadgeColor{0.98f, 0.80f, 0.18f, 1.0f};
const glm::vec4 kCloseColor{0.88f, 0.88f, 0.90f, 1.0f};
const glm::vec4 kBannerColor{0.12f, 0.52f, 0.56f, 1.0f};
const glm::vec4 kLight{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kDark{0.08f, 0.08f, 0.10f, 1.0f};

// A box of fixed size at a point of its parent, placed by the same point of itself.
GameObject* Pin(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0, 0}) {
    // The anchor doubles as the pivot, so the box lines up its own corner with the parent's: {1,
    // 1} with offset {-24, -24} sits 24 units in from the top right.
    return build::Rect(parent, name, anchor, anchor, size, offset, anchor);
}

// A band across the whole width at a height from the parent's middle, so
// words wrap inside a portrait screen as well as a landscape one.
GameObject* Band(GameObject* parent, const char* name, float height, float offsetY) {
    // The anchors span the full width, which makes the -48 relative to the parent: in a parent 800
    // wide the band is 752 wide.
    return build::Rect(parent, name, {0.0f, 0.5f}, {1.0f, 0.5f}, {-48.0f, height}, {0.0f, offsetY});
}

Text* LabelChild(GameObject* parent, const char* name, const std::string& text, int size, glm::vec4 color) {
    return build::Text(build::Fill(parent, name), text, size, color);
}

// x runs from left (0) to right (1), y from bottom (0) to top (1). A value outside the enum ends
// up at bottom centre.
glm::vec2 AnchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return {0.5f, 1.0f};
        case AdPosition::Bottom: return {0.5f, 0.0f};
        case AdPosition::TopLeft: return {0.0f, 1.0f};
        case AdPosition::TopRight: return {1.0f, 1.0f};
        case AdPosition::BottomLeft: return {0.0f, 0.0f};
        case AdPosition::BottomRight: return {1.0f, 0.0f};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0.0f};
}

}  // namespace

const char* FormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::RewardedInterstitial: return "Rewarded Interstitial";
        case AdFormat::Banner: return "Banner";
    }
    return "?";
}

AdOverlay::AdOverlay(engine::World* world, std::function<void()> onClose, std::function<void()> onClick)
    : world_(world), on_close_(std::move(onClose)), on_click_(std::move(onClick)) {}

AdOverlay::~AdOverlay() = default;

// Drops the references and destroys nothing. The banner map has to be emptied as well: SyncBanners
// skips an id it still finds there, so a leftover entry would keep that banner off a new canvas.
void AdOverlay::Forget() {
    root_.reset();
    banners_.reset();
    card_.reset();
    title_.reset();
    unit_.reset();
    countdown_.reset();
    banner_views_.clear();
}

// True means a usable canvas exists, whether old or just made. A canvas already being destroyed
// counts as none, and the stale references are cleared before the new widgets are made.
bool AdOverlay::Build() {
    if (root_ && !root_->destroying()) return true;
    if (!world_ || engine::World::Current() != world_) return false;
    engine::World* world = world_;
    Forget();

    GameObject* root = build::Canvas("TestAds", kTestAdSortingOrder);
    auto* canvas = root->GetComponent<engine::ui::Canvas>();
    canvas->referenceResolution = kReferenceResolution;
    canvas->matchWidthOrHeight = kReferenceMatch;
    // Without this a scene load would take the canvas away, along with any ad on it.
    world->DontDestroyOnLoad(root);
    root_ = root;

    // Banners first, so a full-screen ad covers them.
    banners_ = build::Fill(root, "TestBanners");

    GameObject* card = build::Fill(root, "TestAdCard");
    build::Image(card, kCardColor);
    // A tap anywhere on the card is a click on the ad; the card also keeps
    // every tap from the game's UI underneath.
    build::Button(card, [this] {
        if (on_click_) on_click_();
    })->transition = engine::ui::Selectable::Transition::None;
    card_ = card;

    GameObject* badge = Pin(card, "TestAdBadge", {0.0f, 1.0f}, {150.0f, 48.0f}, {24.0f, -24.0f});
    build::Image(badge, kBadgeColor);
    LabelChild(badge, "TestAdBadgeText", "Test Ad", 24, kDark);

    title_ = build::Text(Band(card, "TestAdTitle", 130.0f, 60.0f), "", 52, kLight);
    unit_ = build::Text(Band(card, "TestAdUnit", 40.0f, -30.0f), "", 22, glm::vec4(0.7f, 0.72f, 0.78f, 1.0f));
    countdown_ = build::Text(Band(card, "TestAdCountdown", 60.0f, -100.0f), "", 36, kBadgeColor);

    GameObject* close = Pin(card, "TestAdClose", {1.0f, 1.0f}, {150.0f, 60.0f}, {-24.0f, -24.0f});
    build::Image(close, kCloseColor);
    build::Button(close, [this] {
        if (on_close_) on_close_();
    });
    LabelChild(close, "TestAdCloseText", "Close", 28, kDark);

    // The card starts hidden because a banner alone can be the reason for building; Sync switches
    // it on once a full-screen ad is showing.
    card->SetActive(false);
    return true;
}

void AdOverlay::Sync(const State& state, bool mayBuild) {
    bool wanted = state.showing.has_value() || !state.visibleBanners.empty();
    bool built = root_ && !root_->destroying();
    // With no canvas there is nothing to hide, so an idle state does not cause one to be built.
    if (!built && (!wanted || !mayBuild || !Build())) return;

    GameObject* card = card_.get();
    if (state.showing) {
        if (title_) title_->set_text(std::string("Test Ad \u2014 ") + FormatTitle(*state.showing));
        if (unit_) unit_->set_text(state.adUnitId);
        if (GameObject* c = countdown_ ? &countdown_->gameObject() : nullptr) {
            bool rewarded = state.rewardSecondsLeft.has_value();
            // The same card serves one ad after another, so a count-down left from a rewarded ad
            // must be hidden for a format without one.
            c->SetActive(rewarded);
            if (rewarded) {
                // Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1. The tiny subtraction
                // stops floating-point excess from adding a second: 3.0000000001 reads 3, not 4.
                int left = static_cast<int>(std::ceil(std::max(0.0, *state.rewardSecondsLeft) - 1e-9));
                countdown_->set_text(state.rewardGranted ? std::string("Reward granted")
                                                         : "Reward in " + std::to_string(std::max(left, 0)));
            }
        }
        if (card && !card->activeSelf()) card->SetActive(true);
    } else if (card && card->activeSelf()) {
        card->SetActive(false);
    }
    SyncBanners(state.visibleBanners);
}

void AdOverlay::SyncBanners(const std::vector<const BannerInfo*>& visible) {
    GameObject* parent = banners_.get();
    if (!parent) return;
    // Views that are no longer seen go; the rest are made or kept.
    for (auto it = banner_views_.begin(); it != banner_views_.end();) {
        long long id = it->first;
        bool keep = std::any_of(visible.begin(), visible.end(), [id](const BannerInfo* b) { return b->id == id; });
        // An empty reference means the rectangle is already gone; dropping its entry lets the loop
        // below make a new one if the banner is still visible.
        if (!keep || !it->second) {
            if (GameObject* go = it->second.get()) engine::Destroy(go);
            it = banner_views_.erase(it);
        } else {
            ++it;
        }
    }
    for (const BannerInfo* b : visible) {
        // A kept rectangle is not touched again, so its size, place and label stay as they were
        // when it was made.
        if (banner_views_.count(b->id)) continue;
        glm::vec2 size(static_cast<float>(b->size.width), static_cast<float>(b->size.height));
        GameObject* go = Pin(parent, "TestBanner", AnchorOf(b->position), size);
        build::Image(go, kBannerColor);
        std::string label =
            "Test Banner " + std::to_string(b->size.width) + "x" + std::to_string(b->size.height);
        // Two fifths of the height, held between 12 and 28: a height of 50 gives 20, 90 gives 36
        // and so 28, and 20 gives 8 and so 12.
        int fontSize = std::clamp(static_cast<int>(size.y * 0.4f), 12, 28);
        LabelChild(go, "TestBannerText", label, fontSize, kLight);
        banner_views_[b->id] = go;
    }
}

}  // namespace mobile_ads
