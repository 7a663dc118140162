#include "engine/platform/device.hpp"

#include <cctype>

#include <SDL2/SDL.h>

#include "engine/core/log.hpp"

namespace engine::platform {
namespace {

struct State {
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    std::string appId;
    std::string storeHost = "https://play.google.com";
    bool recordOnly = true;
    std::vector<std::string> opened;
};

State& S() {
    static State s;
    return s;
}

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
    S().sleep = timeout;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (timeout == SleepTimeout::NeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

SleepTimeout GetSleepTimeout() { return S().sleep; }

const std::string& ApplicationIdentifier() { return S().appId; }
void SetApplicationIdentifier(std::string id) { S().appId = std::move(id); }

void SetStoreWebHost(std::string host) { S().storeHost = std::move(host); }
const std::string& StoreWebHost() { return S().storeHost; }
void SetRecordOnly(bool recordOnly) { S().recordOnly = recordOnly; }
bool RecordOnly() { return S().recordOnly; }
const std::vector<std::string>& OpenedURLs() { return S().opened; }
void ClearOpenedURLs() { S().opened.clear(); }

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
        target = S().storeHost + "/store/apps/details?id=" + url.substr(prefix.size());
    }
#endif
    S().opened.push_back(url);  // as asked, so tools can compare with what the game meant
    Log::Info("open " + target);
    if (S().recordOnly) return true;
    if (SDL_OpenURL(target.c_str()) != 0) {
        Log::Warning(std::string("could not open address: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine::platform
