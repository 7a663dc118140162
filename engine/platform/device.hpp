#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace engine::platform {

// Whether the game may close itself: on a desktop a menu offers Quit; a
// phone's system closes apps, never the app itself (BRAMBLETON_DESKTOP, off in
// a phone build).
#ifdef BRAMBLETON_DESKTOP
inline constexpr bool kCanQuit = true;
#else
inline constexpr bool kCanQuit = false;
#endif
// Asks for the end of the run, as the window's close does: the host stops
// after the frame it was asked in, keeping what is saved. The current world's.
void Quit();
// Whether the game running in `world` asked to end.
bool QuitRequested(World& world);

// Whether the screen may dim and sleep while the game runs.
enum class SleepTimeout { NeverSleep, SystemSetting };
void SetSleepTimeout(SleepTimeout timeout);
SleepTimeout GetSleepTimeout();

// The running application's store identifier (the package name on a phone).
// Desktop builds are told it at start-up.
const std::string& ApplicationIdentifier();
void SetApplicationIdentifier(std::string id);

// Opens an address with the operating system's handler. Only https, http and
// market addresses are opened; anything else is logged and ignored. On desktop
// a market://details?id=X address opens the store's web page for X. Headless
// runs record the addresses instead of opening them.
bool OpenURL(const std::string& url);
// Where market addresses lead on desktop ("https://play.google.com" by default).
void SetStoreWebHost(std::string host);
const std::string& StoreWebHost();
// Headless runs: addresses (and intents, see intent.hpp) are recorded, never
// handed on. Each world's own; a new world only records until told otherwise.
void SetRecordOnly(bool recordOnly);
bool RecordOnly();
// Every address the current world handed to OpenURL and had accepted,
// exactly as the game asked for it.
const std::vector<std::string>& OpenedURLs();
void ClearOpenedURLs();


}  // namespace engine::platform
