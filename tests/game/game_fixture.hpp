#pragma once
#include <gtest/gtest.h>

#include "engine/audio/audio_system.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/store/store.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/menus/SoundManager.hpp"
#include "game/menus/mainUi.hpp"
#include "game/state/SharedFlags.hpp"
#include "packages/mobile_ads/ads_system.hpp"
#include "packages/mobile_ads/local_network.hpp"

// A headless world with the ad network and audio, and a fresh store; the
// world's flags and test network start from their defaults.
struct GameTest : ::testing::Test {
    std::unique_ptr<engine::Store> store = engine::Store::InMemory();
    engine::World world;
    mobile_ads::AdsSystem ads;
    engine::AudioSystem audio;
    mobile_ads::LocalNetwork& net = mobile_ads::LocalNetwork::Of(world);

    GameTest() {
        engine::Prefs::Use(store.get());
        world.AddSystem(&ads);
        world.AddSystem(&audio);
    }
    ~GameTest() override {
        world.Clear();
        world.RemoveSystem(&ads);
        world.RemoveSystem(&audio);
        engine::Prefs::Use(nullptr);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            static_cast<engine::ManualClock&>(world.clock()).Advance(1.0 / 60);
            world.Frame();
        }
    }
    // An ads manager with n banner slots, as a scene would hold it.
    game::AdsManager* Manager(int slots = 4) {
        world.BeginCreation();
        auto* m = engine::GameObject::Create("AdsManager")->AddComponent<game::AdsManager>();
        for (int i = 0; i < slots; ++i) {
            game::Banner_Admob b;
            b.BannerAdId_Admob = "banner-" + std::to_string(i);
            m->bannerAd_Admob.push_back(std::move(b));
        }
        m->InterstitialAdId_Admob = "interstitial";
        m->RewardedAdId_Admob = "rewarded";
        m->RewardedInterstitialAdId_Admob = "rewarded-interstitial";
        world.EndCreation();
        return m;
    }
};
