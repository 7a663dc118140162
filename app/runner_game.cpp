/*
 * Gives scenario scripts their words for the game: driving the test ad network, and checking ads,
 * banner slots, the move-on state and shared booleans. AddGameCommands registers lambdas with the
 * runner; each receives the words after its own name and returns an empty Outcome if it held, or a
 * Failure with the expected and the seen text. The lambdas capture nothing and fetch the test
 * network or the live AdsManager when called, so they follow whichever manager exists at that
 * moment. One flag table serves both the flag condition, which reads through its pointers, and
 * ResetSharedFlags, which clears through them.
 */
#include "app/runner_game.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "app/scenario_runner.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/menus/SoundManager.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"
#include "game/menus/mainUi.hpp"
#include "packages/mobile_ads/test_network.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace app {
namespace {

using mobile_ads::AdFormat;
using mobile_ads::TestNetwork;

// from_chars stops at the first character it can't use, so the end-pointer test is what rejects
// "12x". Empty and overflowing words fail through ec. out may be changed even when the result is
// false: "12x" leaves 12 in it.
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The isfinite test is needed because from_chars accepts "inf" and "nan" as valid numbers.
bool ParseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Rebuilds the arguments for a failure message, putting quotes back around words that had them:
// fill and a quoted a b become 'fill "a b"'.
std::string Words(const std::vector<Token>& a) {
    std::string s;
    for (auto& t : a) s += (s.empty() ? "" : " ") + (t.quoted ? "\"" + t.text + "\"" : t.text);
    return "'" + s + "'";
}

// The shared flags by name: the class-level booleans components signal with.
const std::map<std::string, bool*>& Flags() {
    // Built on the first call and kept. It stores addresses, not values, so a lookup sees the
    // flag's present state. An entry added here becomes readable by the flag condition and is
    // cleared by ResetSharedFlags.
    static const std::map<std::string, bool*> flags = {
        {"IsHome", &game::SoundManager::IsHome},
        {"IsClick", &game::carSelectionHandler::IsClick},
        {"IsGraphicOptimize", &game::mainUi::IsGraphicOptimize},
        {"IsWatchAd1", &game::mainUi::IsWatchAd1},
        {"IsWatchAd2", &game::mainUi::IsWatchAd2},
        {"IsWatchAd3", &game::mainUi::IsWatchAd3},
        {"IsWatchAd4", &game::mainUi::IsWatchAd4},
        {"IsAdWtched", &game::AdsManager::IsAdWtched},
        {"IsAdNotAvailable", &game::AdsManager::IsAdNotAvailable},
        {"ISWheelWidth", &game::SuspensionOffroadCar::ISWheelWidth},
        {"ISWheelRadius", &game::SuspensionOffroadCar::ISWheelRadius},
        {"IsSuspensionWidth", &game::SuspensionOffroadCar::IsSuspensionWidth},
    };
    return flags;
}

// The map is ordered by key, so the names come out sorted, whatever their order in the table.
std::string FlagNames() {
    std::string s;
    for (auto& [name, _] : Flags()) s += (s.empty() ? "" : ", ") + name;
    return s;
}

// The state of banner slot n as the player sees it.
std::optional<mobile_ads::BannerState> SlotState(int slot) {
    // Two kinds of absence are kept apart. No live manager or a slot out of range gives nullopt,
    // so with two slots, slot 2 is "no such slot". A slot that exists but has no view gives None.
    game::AdsManager* m = game::AdsManager::Live();
    if (!m || slot < 0 || slot >= static_cast<int>(m->bannerAd_Admob.size())) return std::nullopt;
    const auto& view = m->bannerAd_Admob[static_cast<std::size_t>(slot)].BannerAdView;
    if (!view) return mobile_ads::BannerState::None;
    TestNetwork& net = TestNetwork::Get();
    // The network numbers its banners independently of the slots, so the slot's view is matched by
    // id. A view the network doesn't list counts as None.
    for (int i = 0; i < net.BannerCount(); ++i)
        if (auto info = net.Banner(i); info && info->id == view->id()) return net.BannerState(i);
    return mobile_ads::BannerState::None;
}

}  // namespace

// These are statics that live as long as the process, so without this call the values of one run
// would carry over into the next.
void ResetSharedFlags() {
    for (auto& [name, flag] : Flags()) *flag = false;
    game::pLAYui::WhichWeather = 0;
    vehicle_physics::VehicleSettings::Reset();
}

// "ads" is registered twice, as a command and as a condition. The runner keeps separate tables, so
// "ads fill" acts on the network while "expect ads loads ..." only reads from it.
void AddGameCommands(ScenarioRunner& runner) {
    runner.AddCommand("ads", [](const std::vector<Token>& a) -> Outcome {
        TestNetwork& net = TestNetwork::Get();
        const std::string form = "ads fill|nofill|close|watch | ads latency SECONDS | ads fail-loads FORMAT N";
        if (a.empty()) return Failure{form, "nothing"};
        const std::string& what = a[0].text;
        // Each form tests its word count as well as its name, so "ads fill now" matches none of
        // them and ends in the usage failure at the bottom.
        if (a.size() == 1 && (what == "fill" || what == "nofill")) {
            net.SetFill(what == "fill");
            return std::nullopt;
        }
        // Closing or watching fails the script line when the network reports that it had no ad to
        // act on.
        if (a.size() == 1 && what == "close") {
            if (net.CloseShownAd()) return std::nullopt;
            return Failure{"a full-screen ad on screen to close", "none"};
        }
        if (a.size() == 1 && what == "watch") {
            if (net.WatchShownAd()) return std::nullopt;
            return Failure{"a full-screen ad on screen to watch", "none"};
        }
        double s = 0;
        // The size test must come before the parse, as it guarantees that a[1] exists. Zero is
        // accepted, a negative latency falls through to the usage failure.
        if (a.size() == 2 && what == "latency" && ParseDouble(a[1].text, s) && s >= 0) {
            net.SetLatency(s);
            return std::nullopt;
        }
        long long n = 0;
        if (a.size() == 3 && what == "fail-loads" && ParseInt(a[2].text, n) && n >= 0) {
            // Banner is a format ParseFormat can return, but this command refuses it with the same
            // message as an unknown word.
            auto f = mobile_ads::ParseFormat(a[1].text);
            if (!f || *f == AdFormat::Banner)
                return Failure{"interstitial, rewarded or rewarded-interstitial", a[1].text};
            net.FailNextLoads(*f, static_cast<int>(n));
            return std::nullopt;
        }
        return Failure{form, Words(a)};
    });

    // The comparison is between names as text, so a misspelt format is not a usage error: it
    // simply never equals what is showing.
    runner.AddCondition("ad", [](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 2 || a[0].text != "showing") return Failure{"ad showing FORMAT|none", Words(a)};
        auto showing = TestNetwork::Get().ShowingFormat();
        std::string saw = showing ? mobile_ads::FormatName(*showing) : "none";
        if (saw == a[1].text) return std::nullopt;
        return Failure{"ad showing " + a[1].text, "ad showing " + saw};
    });
    // The state is compared as text too. A slot that doesn't exist fails even for "banner N none",
    // because none describes an existing slot without a banner.
    runner.AddCondition("banner", [](const std::vector<Token>& a) -> Outcome {
        long long n = 0;
        if (a.size() != 2 || !ParseInt(a[0].text, n)) return Failure{"banner N shown|hidden|none", Words(a)};
        auto state = SlotState(static_cast<int>(n));
        if (!state) return Failure{"banner slot " + a[0].text, "no such slot"};
        std::string saw = mobile_ads::BannerStateName(*state);
        if (saw == a[1].text) return std::nullopt;
        return Failure{"banner " + a[0].text + " " + a[1].text, saw};
    });
    // The forms are tried in turn, and words that fit none of them reach the usage failure at the
    // end, including a last-request with a wrong tail.
    runner.AddCondition("ads", [](const std::vector<Token>& a) -> Outcome {
        TestNetwork& net = TestNetwork::Get();
        long long n = 0;
        if (a.size() == 4 && (a[0].text == "loads" || a[0].text == "shows") && a[2].text == "count" &&
            ParseInt(a[3].text, n)) {
            auto f = mobile_ads::ParseFormat(a[1].text);
            if (!f) return Failure{"an ad format", a[1].text};
            int seen = a[0].text == "loads" ? net.LoadCount(*f) : net.ShowCount(*f);
            // The count has to match exactly; more loads or shows than asked for also fail.
            if (seen == n) return std::nullopt;
            return Failure{std::to_string(n) + " " + a[0].text + " of " + a[1].text, std::to_string(seen)};
        }
        if (a.size() >= 3 && a[0].text == "last-request") {
            auto f = mobile_ads::ParseFormat(a[1].text);
            if (!f) return Failure{"an ad format", a[1].text};
            auto req = net.LastRequest(*f);
            // A format that was never requested fails here, even for no-extras: that form needs a
            // request that carried none.
            if (!req) return Failure{"a " + a[1].text + " request", "none"};
            // Built before the form is known because both failure messages below show it, for
            // example "a=1, b=2".
            std::string extras;
            for (auto& [k, v] : req->extras) extras += (extras.empty() ? "" : ", ") + k + "=" + v;
            if (extras.empty()) extras = "no extras";
            if (a.size() == 3 && a[2].text == "no-extras") {
                if (req->extras.empty()) return std::nullopt;
                return Failure{"no extras", extras};
            }
            if (a.size() == 5 && a[2].text == "has-extra") {
                auto it = req->extras.find(a[3].text);
                if (it != req->extras.end() && it->second == a[4].text) return std::nullopt;
                return Failure{"extra " + a[3].text + "=" + a[4].text, extras};
            }
        }
        if (a.size() == 2 && a[0].text == "same-app-key" && (a[1].text == "enabled" || a[1].text == "disabled")) {
            bool on = net.SameAppKeyEnabled();
            // Compares two booleans: with "disabled" the right side is false, so the line holds
            // when on is false.
            if (on == (a[1].text == "enabled")) return std::nullopt;
            return Failure{"same-app key " + a[1].text, on ? "enabled" : "disabled"};
        }
        return Failure{"ads loads|shows FORMAT count N | ads last-request FORMAT has-extra KEY VALUE|no-extras | "
                       "ads same-app-key enabled|disabled",
                       Words(a)};
    });
    runner.AddCondition("moveon", [](const std::vector<Token>& a) -> Outcome {
        if (!a.empty() && !(a.size() == 2 && a[0].text == "==" && (a[1].text == "true" || a[1].text == "false")))
            return Failure{"moveon [== true|false]", Words(a)};
        // A bare "moveon" means true. The a.empty() test also keeps a[1] from being read when
        // there are no words.
        bool want = a.empty() || a[1].text == "true";
        game::AdsManager* m = game::AdsManager::Live();
        // Without a live manager the state counts as false, so "moveon == false" holds then.
        bool saw = m && m->MoveOnAfterAd();
        if (saw == want) return std::nullopt;
        return Failure{std::string("moveon ") + (want ? "true" : "false"), saw ? "true" : "false"};
    });
    runner.AddCondition("flag", [](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 3 || a[1].text != "==" || (a[2].text != "true" && a[2].text != "false"))
            return Failure{"flag NAME == true|false", Words(a)};
        auto it = Flags().find(a[0].text);
        // An unknown name fails with the list of known ones, so a typing error can't pass as a
        // false flag.
        if (it == Flags().end()) return Failure{"a shared flag (" + FlagNames() + ")", a[0].text};
        bool want = a[2].text == "true";
        if (*it->second == want) return std::nullopt;
        return Failure{a[0].text + " == " + a[2].text, *it->second ? "true" : "false"};
    });
}

}  // namespace app
