#pragma once
// Addresses and lists of the menu scene that a release may change, in one place.
#include <array>

namespace scenes::menu_settings {

// The privacy policy page the menu's privacy button opens.
inline constexpr const char* kPrivacyPolicyAddress = "https://www.harrowfield-games.example/privacy";

// Other games of the publisher, shown in the garage's cross-promotion row:
// the label on the button and the store id its page opens with.
struct PromotedGame {
    const char* label;
    const char* storeId;
};
inline constexpr std::array<PromotedGame, 3> kPromotedGames{{
    {"Tractor Farm", "com.harrowfield.tractorfarm"},
    {"Mountain Bus", "com.harrowfield.mountainbus"},
    {"Rally Dash", "com.harrowfield.rallydash"},
}};

}  // namespace scenes::menu_settings
