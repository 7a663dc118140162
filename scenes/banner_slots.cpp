#include "scenes/banner_slots.hpp"

#include <array>

#include "game/ads/AdsManager.hpp"
#include "game/ads/Banner_Admob.hpp"

namespace scenes::banner_slots {

namespace {

struct Slot {
    game::BannerPositions position;
    game::BannerSizes size;
};

// 0 main menu, 1 mode selection, 2 driving, 3 pause and result panels. The
// driving banner keeps to the top left corner, over the HUD's figures: the
// upper middle of the view, where the next gate shows ahead, stays open, and
// it never meets slot 3, which the pause and result panels show beside it.
constexpr std::array<Slot, 4> kSlots{{
    {game::BannerPositions::TopCentre, game::BannerSizes::Standard_320x50},
    {game::BannerPositions::BottomCentre, game::BannerSizes::Standard_320x50},
    {game::BannerPositions::TopLeft, game::BannerSizes::Standard_320x50},
    {game::BannerPositions::BottomCentre, game::BannerSizes::MediumRectangle_300x250},
}};

}  // namespace

void AddSlots(game::AdsManager& ads, const std::string& unit) {
    for (const Slot& s : kSlots) {
        game::Banner_Admob slot;
        slot.BannerAdId_Admob = unit;
        slot.Banner_Position = s.position;
        slot.BannerSize = s.size;
        ads.bannerAd_Admob.push_back(std::move(slot));
    }
}

float Room(int slot) {
    if (slot < 0 || slot >= static_cast<int>(kSlots.size())) return 0.0f;
    switch (kSlots[static_cast<std::size_t>(slot)].size) {
        case game::BannerSizes::Large_320x100: return 100.0f;
        case game::BannerSizes::MediumRectangle_300x250: return 250.0f;
        // A full-width adaptive banner is as tall as the network makes it: none is used here.
        default: return 50.0f;
    }
}

}  // namespace scenes::banner_slots
