/*
 * Lets a script check what the cross-promotion has done: which addresses were opened, how its
 * lists stand and whether the full-screen view can show. Each handler reads its words from Args,
 * looks up the live object anew and returns nullopt when the condition holds, or a Failure pairing
 * what was expected with what was seen. Nothing here changes the game.
 */
#include "app/runner/runner_cp.hpp"

#include <algorithm>

#include "app/runner/scenario_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "game/ads/CPManager.hpp"

namespace app {
namespace {

// A list of the live manager by its script name; no manager reads as unset.
struct ListState {
    // These defaults are what List returns without a manager, so "== false" and "count 0" then
    // hold.
    bool ready = false;
    int count = 0;
};

// The three lists by their script names.
constexpr const char* kLists = "banner-icon|banner-rect|interstitial";

// A name that is neither banner list reads as the interstitial one, so a fourth name in kLists
// needs its own branch here.
ListState List(const std::string& name) {
    const game::CPManager* m = game::CPManager::Live();
    if (!m) return {};
    if (name == "banner-icon") return {m->IsBannerIconAdsNodeReady, game::CPManager::EntryCount(m->BannerIconAdsList)};
    if (name == "banner-rect") return {m->IsBannerRectAdsNodeReady, game::CPManager::EntryCount(m->BannerRectAdsList)};
    return {m->IsInterstitialAdsNodeReady, game::CPManager::EntryCount(m->InterstitialAdsList)};
}

// The menu's full-screen promotion: the active one, else the one object named for it.
game::CPInterstitialAd* InterstitialView(engine::World& world) {
    if (auto* v = world.FindObjectOfType<game::CPInterstitialAd>()) return v;
    auto found = world.FindAllByPath("cppopUpAd");
    // No match or several give null, so an ambiguous path never picks a view by chance.
    return found.size() == 1 ? found.front()->GetComponent<game::CPInterstitialAd>() : nullptr;
}

}  // namespace

void AddCpCommands(ScenarioRunner& runner) {
    using enum EntryKind;
    ScenarioRunner* r = &runner;
    runner.Register({
        {Condition, "url opened \"URL\"",
         [](const Args& a) -> Outcome {
             const std::string& url = a.Word("URL");
             const auto& opened = engine::platform::OpenedURLs();
             // The whole address must match exactly, but it may be any one opened so far, not just
             // the latest.
             if (std::find(opened.begin(), opened.end(), url) != opened.end()) return std::nullopt;
             std::string saw;
             for (const auto& u : opened) saw += (saw.empty() ? "" : ", ") + Quote(u);
             return Failure{"url opened " + Quote(url), saw.empty() ? "no address opened" : saw};
         }},
        {Condition, std::string("cp ready ") + kLists + " [== true|false]",
         [](const Args& a) -> Outcome {
             const std::string& name = a.Word(kLists);
             ListState list = List(name);
             bool want = a.Truth();
             if (list.ready == want) return std::nullopt;
             return Failure{"cp ready " + name + " == " + TruthWord(want), TruthWord(list.ready)};
         }},
        {Condition, std::string("cp list ") + kLists + " count N",
         [](const Args& a) -> Outcome {
             const std::string& name = a.Word(kLists);
             long long n = a.Count("N");
             ListState list = List(name);
             if (list.count == n) return std::nullopt;
             return Failure{std::to_string(n) + " entries in " + name, std::to_string(list.count)};
         }},
        {Condition, "cp interstitial-loaded [== true|false]",
         [r](const Args& a) -> Outcome {
             bool want = a.Truth();
             game::CPInterstitialAd* view = InterstitialView(r->world());
             // A missing view fails the condition even when the script wants false; it does not
             // count as "not loaded".
             if (!view) return Failure{"the cppopUpAd promotion view", "none"};
             if (view->CanShowAd() == want) return std::nullopt;
             return Failure{std::string("cp interstitial-loaded == ") + TruthWord(want), TruthWord(view->CanShowAd())};
         }},
    });
}

}  // namespace app
