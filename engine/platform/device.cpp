#include "engine/platform/device.hpp"

#include <cctype>

#include <SDL2/SDL.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine::platform {
namespace {

// Stays process-wide: the one device and application the process runs as. The
// screen's sleep is SDL's for the whole process, the identifier is the
// application's, and the store's web host is where this platform's market
// addresses lead, whichever world asks.
struct Device {
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    std::string appId;
    std::string storeHost = "https://play.google.com";
};

Device& D() {
    static Device d;
    return d;
}

// The world's: whether its addresses are only recorded (a headless run), and
// what it opened.
struct Opened {
    bool recordOnly = true;
    std::vector<std::string> urls;
};

Opened& O() { return CurrentState<Opened>(); }

// The world's: its game asked to end.
struct QuitAsked {
    bool asked = false;
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Store ids are letters, digits, dots and underscores; anything else in one is
// not a store page we should be building an address for.
bool IsPackageName(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return false;
    return true;
}

bool HasControlOrSpace(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

void SetSleepTimeout(SleepTimeout timeout) {
    D().sleep = timeout;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (timeout == SleepTimeout::NeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

SleepTimeout GetSleepTimeout() { return D().sleep; }

const std::string& ApplicationIdentifier() { return D().appId; }
void SetApplicationIdentifier(std::string id) { D().appId = std::move(id); }

void SetStoreWebHost(std::string host) { D().storeHost = std::move(host); }
const std::string& StoreWebHost() { return D().storeHost; }
void SetRecordOnly(bool recordOnly) { O().recordOnly = recordOnly; }
bool RecordOnly() { return O().recordOnly; }
const std::vector<std::string>& OpenedURLs() { return O().urls; }
void ClearOpenedURLs() { O().urls.clear(); }

bool OpenURL(const std::string& url) {
    // Addresses may come from a remote feed: only web and store pages get
    // through, whole, as one argument to the system's handler (no shell).
    bool web = StartsWith(url, "https://") || StartsWith(url, "http://");
    bool market = StartsWith(url, "market://");
    if ((!web && !market) || HasControlOrSpace(url) || url.size() > 2048) {
        Log::Warning("not opening address: " + url.substr(0, 200));
        return false;
    }
    std::string target = url;
#if !defined(__ANDROID__)
    if (market) {
        const std::string prefix = "market://details?id=";
        if (!StartsWith(url, prefix.c_str()) || !IsPackageName(url.substr(prefix.size()))) {
            Log::Warning("not opening store address: " + url.substr(0, 200));
            return false;
        }
        target = D().storeHost + "/store/apps/details?id=" + url.substr(prefix.size());
    }
#endif
    O().urls.push_back(url);  // as asked, so tools can compare with what the game meant
    Log::Info("open " + target);
    if (O().recordOnly) return true;
    if (SDL_OpenURL(target.c_str()) != 0) {
        Log::Warning(std::string("could not open address: ") + SDL_GetError());
        return false;
    }
    return true;
}

void Quit() {
    if (!CurrentState<QuitAsked>().asked) Log::Info("quit asked for");
    CurrentState<QuitAsked>().asked = true;
}

bool QuitRequested(World& world) { return world.State<QuitAsked>().asked; }

}  // namespace engine::platform
