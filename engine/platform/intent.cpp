#include "engine/platform/intent.hpp"

#include <SDL2/SDL.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"

namespace engine::platform {
namespace {

// The world's: what its game started and the notice shown over it.
struct State {
    std::vector<Intent> started;
    std::string notice;
    float noticeUntil = -1.0f;
};

State& S() { return CurrentState<State>(); }

}  // namespace

Intent& Intent::setAction(std::string action) {
    action_ = std::move(action);
    return *this;
}

Intent& Intent::setType(std::string type) {
    type_ = std::move(type);
    return *this;
}

// A second value under the same name replaces the first.
Intent& Intent::putExtra(const std::string& name, std::string value) {
    extras_[name] = std::move(value);
    return *this;
}

// An extra set to an empty string is still returned; only a missing name gives nullopt.
std::optional<std::string> Intent::extra(const std::string& name) const {
    auto it = extras_.find(name);
    if (it == extras_.end()) return std::nullopt;
    return it->second;
}

Activity& Activity::Current() {
    // Stays process-wide: it holds nothing; what it starts is recorded in the world.
    static Activity activity;
    return activity;
}

void Activity::startActivity(const Intent& intent) {
    S().started.push_back(intent);
    std::string line = "start intent " + intent.action() + " " + intent.type();
    for (const auto& [name, value] : intent.extras()) line += " " + name + "=\"" + value + "\"";
    Log::Info(line);
    if (RecordOnly()) return;
    // No application on desktop takes a shared text: the clipboard is where
    // the player can paste it from.
    auto text = intent.extra(Intent::EXTRA_TEXT);
    // SDL's clipboard belongs to its video subsystem, so without that nothing is copied.
    if (intent.action() == Intent::ACTION_SEND && text && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_SetClipboardText(text->c_str()) == 0)
            ShowNotice("Link copied", 2.0f);
        else
            Log::Warning(std::string("could not copy to the clipboard: ") + SDL_GetError());
    }
}

const std::vector<Intent>& StartedIntents() { return S().started; }

// Replaces any notice still showing. Posted at 10 s for 2 s, it is returned at 11.9 and gone at
// exactly 12.
void ShowNotice(std::string text, float seconds) {
    S().notice = std::move(text);
    S().noticeUntil = Time::unscaledTime() + seconds;
}

std::optional<std::string> CurrentNotice(float now) {
    if (S().notice.empty() || now >= S().noticeUntil) return std::nullopt;
    return S().notice;
}

}  // namespace engine::platform
