// Two worlds in one process, side by side and one after another: the game's
// flags and settings changed in one are that world's alone, and a world made
// later starts from the defaults, with no reset in between.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/CPManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/menus/SoundManager.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "game/menus/mainUi.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "game/state/SharedFlags.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"

namespace {

using game::PlayerSettings;
using game::SharedFlags;

// Runs fn inside one frame of the world, where game code runs.
template <class Fn>
auto InFrame(engine::World& world, Fn fn) {
    struct Once : engine::Component {
        std::function<void()> run;
        void Update() override {
            if (run) std::exchange(run, nullptr)();
        }
    };
    decltype(fn()) result{};
    world.CreateObject("Once")->AddComponent<Once>()->run = [&] { result = fn(); };
    world.Frame();
    return result;
}

struct Case {
    std::string what;
    std::function<void()> change;       // game code in one world's frame
    std::function<std::string()> seen;  // what game code in a frame reads
};

// The shared flags by the names their holders give them, each with the
// holder's accessor; the scripts' table must name the same value.
std::vector<Case> FlagCases() {
    struct Flag {
        const char* holder;
        const char* name;
        bool& (*flag)();
    };
    const Flag flags[] = {
        {"SoundManager", "IsHome", game::SoundManager::IsHome},
        {"carSelectionHandler", "IsClick", game::carSelectionHandler::IsClick},
        {"carSelectionHandler", "IsAD", game::carSelectionHandler::IsAD},
        {"mainUi", "IsGraphicOptimize", game::mainUi::IsGraphicOptimize},
        {"mainUi", "IsWatchAd1", game::mainUi::IsWatchAd1},
        {"mainUi", "IsWatchAd2", game::mainUi::IsWatchAd2},
        {"mainUi", "IsWatchAd3", game::mainUi::IsWatchAd3},
        {"mainUi", "IsWatchAd4", game::mainUi::IsWatchAd4},
        {"AdsManager", "IsAdWtched", game::AdsManager::IsAdWtched},
        {"AdsManager", "IsAdNotAvailable", game::AdsManager::IsAdNotAvailable},
        {"SuspensionOffroadCar", "ISWheelWidth", game::SuspensionOffroadCar::ISWheelWidth},
        {"SuspensionOffroadCar", "ISWheelRadius", game::SuspensionOffroadCar::ISWheelRadius},
        {"SuspensionOffroadCar", "IsSuspensionWidth", game::SuspensionOffroadCar::IsSuspensionWidth},
    };
    std::vector<Case> cases;
    for (const Flag& f : flags) {
        std::string name = f.name;
        cases.push_back({std::string(f.holder) + "::" + f.name, [f] { f.flag() = true; },
                         [f, name] {
                             // The holder's name and the scripts' name for it are one value.
                             bool byName = SharedFlags::Named().at(name)(*engine::World::Current());
                             return std::string(f.flag() ? "raised" : "lowered") + (byName == f.flag() ? "" : " (by name differs)");
                         }});
    }
    struct Number {
        const char* name;
        int& (*value)();
    };
    const Number counters[] = {{"mainUi::TotalWatchAd1", game::mainUi::TotalWatchAd1},
                               {"mainUi::TotalWatchAd2", game::mainUi::TotalWatchAd2},
                               {"mainUi::TotalWatchAd3", game::mainUi::TotalWatchAd3},
                               {"mainUi::TotalWatchAd4", game::mainUi::TotalWatchAd4}};
    for (const Number& n : counters)
        cases.push_back({n.name, [n] { n.value() = 3; }, [n] { return std::to_string(n.value()); }});
    cases.push_back({"pLAYui::WhichWeather", [] { game::pLAYui::WhichWeather() = 1; }, [] {
                         int byName = SharedFlags::Integers().at("WhichWeather")(*engine::World::Current());
                         return std::to_string(game::pLAYui::WhichWeather()) + " / " + std::to_string(byName);
                     }});
    return cases;
}

std::vector<Case> SettingCases() {
    return {
        {"player settings' changes", [] { PlayerSettings::Set(PlayerSettings::Id::KeySteering, 40); },
         [] { return std::to_string(PlayerSettings::changes(*engine::World::Current())); }},
        {"cross-promotion server", [] { ASSERT_TRUE(game::CPManager::SetServer("https://elsewhere.example:8443/")); },
         [] { return game::CPManager::Server(); }},
    };
}

// Each case: changed in world A's frame; world B, side by side, still reads
// its default; a world made after both are gone starts from the default.
TEST(TwoWorlds, EachWorldHasItsOwnFlagsAndSettings) {
    std::vector<Case> cases = FlagCases();
    for (Case& c : SettingCases()) cases.push_back(std::move(c));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string fresh;
        {
            engine::World a, b;
            fresh = InFrame(a, c.seen);
            InFrame(a, [&] {
                c.change();
                return 0;
            });
            EXPECT_NE(InFrame(a, c.seen), fresh) << "the change reached its own world";
            EXPECT_EQ(InFrame(b, c.seen), fresh) << "the world beside it";
        }
        engine::World later;
        EXPECT_EQ(InFrame(later, c.seen), fresh) << "a world made afterwards";
    }
}

}  // namespace
