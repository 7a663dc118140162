/*
 * Adds two conditions, one on the addresses the game has opened and one on the state of its
 * promotion lists and full-screen promotion. Both only read and run no frames. They look up the
 * live manager or view anew on each check, so under until or watch they follow objects that appear
 * or fill up while frames run.
 */
#include "app/runner_cp.hpp"

#include <algorithm>
#include <charconv>

#include "app/scenario_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "game/ads/CPManager.hpp"

namespace app {
namespace {

std::string Words(const std::vector<Token>& a) {
    std::string s;
    for (auto& t : a) s += (s.empty() ? "" : " ") + (t.quoted ? "\"" + t.text + "\"" : t.text);
    return "'" + s + "'";
}

// out can be written even when the result is false, as with "-3", so it counts only after a true
// result.
bool ParseCount(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// A list of the live manager by its script name; no manager reads as unset.
struct ListState {
    bool ready = false;
    int count = 0;
};

// An unknown name gives no value, which the caller reports as a mistake in the script. A known
// name without a live manager gives false and 0, so "== false" and "count 0" pass then.
std::optional<ListState> List(const std::string& name) {
    const game::CPManager* m = game::CPManager::Live();
    if (name == "banner-icon")
        return m ? ListState{m->IsBannerIconAdsNodeReady, game::CPManager::EntryCount(m->BannerIconAdsList)}
                 : ListState{};
    if (name == "banner-rect")
        return m ? ListState{m->IsBannerRectAdsNodeReady, game::CPManager::EntryCount(m->BannerRectAdsList)}
                 : ListState{};
    if (name == "interstitial")
        return m ? ListState{m->IsInterstitialAdsNodeReady, game::CPManager::EntryCount(m->InterstitialAdsList)}
                 : ListState{};
    return std::nullopt;
}

// The menu's full-screen promotion: the active one, else the one object named for it.
game::CPInterstitialAd* InterstitialView(engine::World& world) {
    if (auto* v = world.FindObjectOfType<game::CPInterstitialAd>()) return v;
    auto found = world.FindAllByPath("cppopUpAd");
    // Several objects with that name count as none, and the result is also null when the one
    // object lacks the component.
    return found.size() == 1 ? found.front()->GetComponent<game::CPInterstitialAd>() : nullptr;
}

// Parses an optional "== true|false" tail starting at index `at`.
bool Wanted(const std::vector<Token>& a, std::size_t at, bool& want) {
    // With at 2, "ready banner-icon" has 2 words and wants true, while "ready banner-icon ==
    // false" has 4 and wants false. A length of 3 is refused.
    if (a.size() == at) {
        want = true;
        return true;
    }
    if (a.size() != at + 2 || a[at].text != "==" || (a[at + 1].text != "true" && a[at + 1].text != "false"))
        return false;
    want = a[at + 1].text == "true";
    return true;
}

const char* YesNo(bool b) { return b ? "true" : "false"; }

}  // namespace

void AddCpCommands(ScenarioRunner& runner) {
    runner.AddCondition("url", [](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 2 || a[0].text != "opened") return Failure{"url opened \"URL\"", Words(a)};
        const auto& opened = engine::platform::OpenedURLs();
        // The whole address must be equal, and it may stand anywhere in the list, so neither order
        // nor repeats matter.
        if (std::find(opened.begin(), opened.end(), a[1].text) != opened.end()) return std::nullopt;
        std::string saw;
        for (const auto& u : opened) saw += (saw.empty() ? "" : ", ") + ("\"" + u + "\"");
        return Failure{"url opened \"" + a[1].text + "\"", saw.empty() ? "no address opened" : saw};
    });

    ScenarioRunner* r = &runner;
    runner.AddCondition("cp", [r](const std::vector<Token>& a) -> Outcome {
        const std::string form =
            "cp ready LIST [== true|false] | cp list LIST count N | cp interstitial-loaded [== true|false] "
            "(LIST: banner-icon, banner-rect, interstitial)";
        bool want = true;
        // Sizes are tested before words are read by index. Words that fit none of the three shapes
        // fall through to the usage text at the end, while a fitting shape with an unknown list
        // name is answered at once.
        if (a.size() >= 2 && a[0].text == "ready" && Wanted(a, 2, want)) {
            auto list = List(a[1].text);
            if (!list) return Failure{"banner-icon, banner-rect or interstitial", a[1].text};
            if (list->ready == want) return std::nullopt;
            return Failure{"cp ready " + a[1].text + " == " + YesNo(want), YesNo(list->ready)};
        }
        long long n = 0;
        if (a.size() == 4 && a[0].text == "list" && a[2].text == "count" && ParseCount(a[3].text, n)) {
            auto list = List(a[1].text);
            if (!list) return Failure{"banner-icon, banner-rect or interstitial", a[1].text};
            if (list->count == n) return std::nullopt;
            return Failure{std::to_string(n) + " entries in " + a[1].text, std::to_string(list->count)};
        }
        if (!a.empty() && a[0].text == "interstitial-loaded" && Wanted(a, 1, want)) {
            game::CPInterstitialAd* view = InterstitialView(r->world());
            // Without a view both "== true" and "== false" fail, unlike the lists, which read as
            // unset when there is no manager.
            if (!view) return Failure{"the cppopUpAd promotion view", "none"};
            if (view->CanShowAd() == want) return std::nullopt;
            return Failure{std::string("cp interstitial-loaded == ") + YesNo(want), YesNo(view->CanShowAd())};
        }
        return Failure{form, Words(a)};
    });
}

}  // namespace app
