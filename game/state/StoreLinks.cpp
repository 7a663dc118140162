/*
 * Opens the game's store page for a rating, or hands a link to it to another app; both addresses
 * end in the same store id.
 */
#include "game/state/StoreLinks.hpp"

#include <string>

#include "engine/platform/device.hpp"
#include "engine/platform/intent.hpp"

namespace game::StoreLinks {
namespace {

constexpr const char* kStoreId = "com.harrowfield.brambleton";

}  // namespace

// The market scheme is meant for a store app on the device, whereas Share sends a web address that
// a browser can open.
void Rate() { engine::platform::OpenURL(std::string("market://details?id=") + kStoreId); }

void Share() {
    using engine::platform::Intent;
    Intent intent;
    intent.setAction(Intent::ACTION_SEND);
    intent.setType("text/plain");
    intent.putExtra(Intent::EXTRA_SUBJECT, "Brambleton");
    intent.putExtra(Intent::EXTRA_TEXT, engine::platform::StoreWebHost() + "/store/apps/details?id=" + kStoreId);
    engine::platform::Activity::Current().startActivity(intent);
}

}  // namespace game::StoreLinks
