#pragma once
// The phone's way of handing work to another application: an intent with an
// action, a type and text extras, started from the current activity. On a
// phone the system picks the receiver; on desktop there is none, so a shared
// text goes to the clipboard with a short notice; headless runs only record.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

class Intent {
public:
    static constexpr const char* ACTION_SEND = "android.intent.action.SEND";
    static constexpr const char* EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    static constexpr const char* EXTRA_TEXT = "android.intent.extra.TEXT";

    Intent& setAction(std::string action);
    Intent& setType(std::string type);
    Intent& putExtra(const std::string& name, std::string value);

    const std::string& action() const { return action_; }
    const std::string& type() const { return type_; }
    std::optional<std::string> extra(const std::string& name) const;
    const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::string action_;
    std::string type_;
    std::map<std::string, std::string> extras_;
};

// The running application's foreground activity.
class Activity {
public:
    static Activity& Current();
    void startActivity(const Intent& intent);
};

// Every intent started in the current world, oldest first (recorded on every
// platform); a new world starts with none.
const std::vector<Intent>& StartedIntents();

// A short line shown over the game for a while (the desktop's stand-in for
// the phone's toast). The UI system draws it; headless runs never show one.
void ShowNotice(std::string text, float seconds);
// The notice to draw at `now` (unscaled seconds), or nothing.
std::optional<std::string> CurrentNotice(float now);

}  // namespace engine::platform
