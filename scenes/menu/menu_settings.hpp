#pragma once
// Addresses of the menu scene that a release may change, in one place (the
// other games it shows are the shipped list assets/promotions.toml).

namespace scenes::menu_settings {

// The privacy policy page the menu's privacy button opens.
inline constexpr const char* kPrivacyPolicyAddress = "https://www.harrowfield-games.example/privacy";

}  // namespace scenes::menu_settings
