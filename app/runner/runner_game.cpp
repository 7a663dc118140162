/*
 * Lets a script steer the test ad network and check what the game did with it, along with the
 * shared flags. The commands set how the network answers (fill, latency, failed loads) or act on
 * the ad on screen; the conditions read its counts, last requests and banners, and the ads
 * manager's state. Flags are looked up by name in two maps, one of booleans and one of integers,
 * whose entries are functions that read the value from the world. A condition that doesn't hold
 * returns a Failure with both sides, while an unknown format or flag name goes to Args::Refuse
 * with the words that would do.
 */
#include "app/runner/runner_game.hpp"

#include "app/runner/scenario_runner.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/state/SharedFlags.hpp"
#include "packages/mobile_ads/local_network.hpp"

namespace app {
namespace {

using mobile_ads::AdFormat;
using mobile_ads::LocalNetwork;

// Joined for the refusal of an unknown flag, so the script's author sees the valid names; built
// from the map, it follows any change there.
std::string FlagNames() {
    std::string s;
    for (auto& [name, _] : game::SharedFlags::Named()) s += (s.empty() ? "" : ", ") + name;
    return s;
}

std::string IntegerNames() {
    std::string s;
    for (auto& [name, _] : game::SharedFlags::Integers()) s += (s.empty() ? "" : ", ") + name;
    return s;
}

// A request's extras as "key=value, ...".
std::string ExtrasShown(const auto& extras) {
    std::string s;
    for (auto& [k, v] : extras) s += (s.empty() ? "" : ", ") + k + "=" + v;
    // An empty set gets words of its own, or the failure would show a blank.
    return s.empty() ? "no extras" : s;
}

// The state of banner slot n as the player sees it.
std::optional<mobile_ads::BannerState> SlotState(engine::World& world, int slot) {
    // Two kinds of nothing are kept apart: nullopt means there is no such slot (or no manager),
    // None means the slot exists but has no banner.
    game::AdsManager* m = game::AdsManager::Live();
    // The test for a negative slot comes before the cast to size_t below, which would turn -1 into
    // a huge index.
    if (!m || slot < 0 || slot >= static_cast<int>(m->bannerAd_Admob.size())) return std::nullopt;
    const auto& view = m->bannerAd_Admob[static_cast<std::size_t>(slot)].BannerAdView;
    if (!view) return mobile_ads::BannerState::None;
    // The network numbers its banners in its own way, so the slot's view is matched by id, not by
    // index: slot 0 may hold the network's banner 2. An index that gives no info is passed over.
    LocalNetwork& net = LocalNetwork::Of(world);
    for (int i = 0; i < net.BannerCount(); ++i)
        if (auto info = net.Banner(i); info && info->id == view->id()) return net.BannerState(i);
    // The slot has a view, but the network lists no banner with its id.
    return mobile_ads::BannerState::None;
}

}  // namespace

// The world is fetched once and held by reference in the handlers, so the entries are valid as
// long as the runner keeps this same world. The format helper is a local, so handlers capture it
// by copy.
void AddGameCommands(ScenarioRunner& runner) {
    using enum EntryKind;
    // The run's world: its test network and flags.
    engine::World& world = runner.world();
    auto format = [](const Args& a) {
        auto f = mobile_ads::ParseFormat(a.Word("FORMAT"));
        // Relied on not to return: the next line reads the optional, which is empty here.
        if (!f) a.Refuse("FORMAT", "interstitial, rewarded, rewarded-interstitial or banner");
        return *f;
    };
    runner.Register({
        {Command, "ads fill|nofill",
         [&world](const Args& a) -> Outcome {
             LocalNetwork::Of(world).SetFill(a.Word("fill|nofill") == "fill");
             return std::nullopt;
         }},
        {Command, "ads latency SECONDS",
         [&world](const Args& a) -> Outcome {
             LocalNetwork::Of(world).SetLatency(a.Seconds("SECONDS"));
             return std::nullopt;
         }},
        {Command, "ads fail-loads FORMAT N",
         [&world, format](const Args& a) -> Outcome {
             LocalNetwork::Of(world).FailNextLoads(format(a), static_cast<int>(a.Count("N")));
             return std::nullopt;
         }},
        {Command, "ads close",
         [&world](const Args&) -> Outcome {
             // Closing with nothing on screen fails the step, so a script notices that the ad it
             // expected never appeared.
             if (LocalNetwork::Of(world).CloseShownAd()) return std::nullopt;
             return Failure{"a full-screen ad on screen to close", "none"};
         }},
        {Command, "ads watch",
         [&world](const Args&) -> Outcome {
             if (LocalNetwork::Of(world).WatchShownAd()) return std::nullopt;
             return Failure{"a full-screen ad on screen to watch", "none"};
         }},

        {Condition, "ad showing FORMAT",
         [&world](const Args& a) -> Outcome {
             auto showing = LocalNetwork::Of(world).ShowingFormat();
             // With no ad up the word is "none", so "ad showing none" checks that the screen is
             // free. This is why FORMAT is compared as text here and not passed through format.
             std::string saw = showing ? mobile_ads::FormatName(*showing) : "none";
             if (saw == a.Word("FORMAT")) return std::nullopt;
             return Failure{"ad showing " + a.Word("FORMAT"), "ad showing " + saw};
         }},
        {Condition, "banner N shown|hidden|none",
         [&world](const Args& a) -> Outcome {
             auto state = SlotState(world, static_cast<int>(a.Count("N")));
             // A slot that doesn't exist fails even for "none"; that word holds for an existing
             // slot without a banner.
             if (!state) return Failure{"banner slot " + a.Word("N"), "no such slot"};
             std::string saw = mobile_ads::BannerStateName(*state);
             if (saw == a.Word("shown|hidden|none")) return std::nullopt;
             return Failure{"banner " + a.Word("N") + " " + a.Word("shown|hidden|none"), saw};
         }},
        {Condition, "ads loads|shows FORMAT count N",
         [&world, format](const Args& a) -> Outcome {
             LocalNetwork& net = LocalNetwork::Of(world);
             AdFormat f = format(a);
             long long n = a.Count("N");
             const std::string& what = a.Word("loads|shows");
             int seen = what == "loads" ? net.LoadCount(f) : net.ShowCount(f);
             // Exact, not "at least": after a third load, "count 2" no longer holds.
             if (seen == n) return std::nullopt;
             return Failure{std::to_string(n) + " " + what + " of " + a.Word("FORMAT"), std::to_string(seen)};
         }},
        {Condition, "ads last-request FORMAT has-extra KEY VALUE",
         [&world, format](const Args& a) -> Outcome {
             auto req = LocalNetwork::Of(world).LastRequest(format(a));
             // No request at all is a failure of its own, so it is not mistaken for a request
             // without the extra.
             if (!req) return Failure{"a " + a.Word("FORMAT") + " request", "none"};
             auto it = req->extras.find(a.Word("KEY"));
             // Key and value must both match; further extras in the request don't matter.
             if (it != req->extras.end() && it->second == a.Word("VALUE")) return std::nullopt;
             return Failure{"extra " + a.Word("KEY") + "=" + a.Word("VALUE"), ExtrasShown(req->extras)};
         }},
        {Condition, "ads last-request FORMAT no-extras",
         [&world, format](const Args& a) -> Outcome {
             auto req = LocalNetwork::Of(world).LastRequest(format(a));
             if (!req) return Failure{"a " + a.Word("FORMAT") + " request", "none"};
             // Holds for a request that was made and carried nothing; the check above has already
             // dealt with no request.
             if (req->extras.empty()) return std::nullopt;
             return Failure{"no extras", ExtrasShown(req->extras)};
         }},
        {Condition, "ads same-app-key enabled|disabled",
         [&world](const Args& a) -> Outcome {
             bool on = LocalNetwork::Of(world).SameAppKeyEnabled();
             if (on == (a.Word("enabled|disabled") == "enabled")) return std::nullopt;
             return Failure{"same-app key " + a.Word("enabled|disabled"), on ? "enabled" : "disabled"};
         }},
        {Condition, "moveon [== true|false]",
         [](const Args& a) -> Outcome {
             bool want = a.Truth();
             game::AdsManager* m = game::AdsManager::Live();
             // No live manager reads as false, so "moveon == false" holds then too.
             bool saw = m && m->MoveOnAfterAd();
             if (saw == want) return std::nullopt;
             return Failure{std::string("moveon ") + TruthWord(want), TruthWord(saw)};
         }},
        {Condition, "flag NAME == true|false",
         [&world](const Args& a) -> Outcome {
             const auto& flags = game::SharedFlags::Named();
             auto it = flags.find(a.Word("NAME"));
             // Must not return either, since it is the end iterator here and is read below.
             if (it == flags.end()) a.Refuse("NAME", "a shared flag (" + FlagNames() + ")");
             bool want = a.Truth();
             bool saw = it->second(world);
             if (saw == want) return std::nullopt;
             return Failure{a.Word("NAME") + " == " + TruthWord(want), TruthWord(saw)};
         }},
        {Condition, "flag NAME == N",
         [&world](const Args& a) -> Outcome {
             const auto& ints = game::SharedFlags::Integers();
             auto it = ints.find(a.Word("NAME"));
             // Integers have a map of their own, so a name found just among the booleans is
             // refused here.
             if (it == ints.end()) a.Refuse("NAME", "a shared integer (" + IntegerNames() + ")");
             // The bounds are those of the stored 32-bit value, so each value it can take can be
             // written in a script.
             long long want = a.Integer("N", INT32_MIN, INT32_MAX);
             std::int32_t saw = it->second(world);
             if (saw == want) return std::nullopt;
             return Failure{a.Word("NAME") + " == " + a.Word("N"), std::to_string(saw)};
         }},
    });
}

}  // namespace app
