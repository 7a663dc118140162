/*
 * Runs the ads package against a local network in a world whose time moves only when a test moves
 * it. A test calls Load, steps the clock by the network's latency, and then finds the answer in
 * the LoadResult it was handed. It can attach a Journal to the ad before Show to check the order
 * of events. AdsTest puts these members straight into a test's scope.
 */
#pragma once
// A headless world on a manual clock with the input, UI and ads systems in
// the app's order, and the world's own test network. A table's case that
// needs a fresh network makes an AdsWorld of its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "packages/mobile_ads/ads_system.hpp"
#include "packages/mobile_ads/mobile_ads.hpp"
#include "packages/mobile_ads/local_network.hpp"

namespace ads_test {

using namespace mobile_ads;

// What one Load call got back.
struct LoadResult {
    // Counts the answers, so a test can tell none yet from one, and one from a repeated callback.
    int calls = 0;
    std::shared_ptr<FullScreenAd> ad;
    std::optional<AdError> error;
};

// Every event an ad raises, in order, as words.
struct Journal {
    std::vector<std::string> events;
    int rewards = 0;

    // The handlers keep this journal's address, so it must stay where it is for as long as the ad
    // can raise events.
    void Attach(FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        ad.OnAdImpressionRecorded = [this] { events.push_back("impression"); };
        ad.OnAdPaid = [this](const AdValue&) { events.push_back("paid"); };
        ad.OnAdClicked = [this] { events.push_back("clicked"); };
        ad.OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
        ad.OnAdFullScreenContentFailed = [this](const AdError& e) {
            events.push_back("failed:" + std::to_string(e.code));
        };
    }
    // The reward arrives through the callback given to Show, not through a handler on the ad.
    // Writing it into the same list lets a test check its place among the other events.
    std::function<void(const Reward&)> RewardCallback() {
        return [this](const Reward&) {
            ++rewards;
            events.push_back("reward");
        };
    }
};

inline const AdFormat kFullScreenFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded,
                                              AdFormat::RewardedInterstitial};

// Member order matters: net is taken from world, so world must be declared before it. The systems
// are registered by address, which is why copying is deleted.
struct AdsWorld {
    engine::World world;
    engine::InputSystem input;
    engine::ui::EventSystem events;
    AdsSystem ads;
    LocalNetwork& net = LocalNetwork::Of(world);
    double frameTime = 0.1;

    AdsWorld() {
        engine::InputFeed::SetScreenSize(world, {1280, 720});
        world.AddSystem(&input);
        world.AddSystem(&events);
        world.AddSystem(&ads);
    }
    ~AdsWorld() = default;
    AdsWorld(const AdsWorld&) = delete;
    AdsWorld& operator=(const AdsWorld&) = delete;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the frame, so the frame sees the new time. The cast is
            // unchecked and relies on the world's clock being a ManualClock.
            static_cast<engine::ManualClock&>(world.clock()).Advance(frameTime);
            world.Frame();
        }
    }
    // Adding 0.5 rounds to the nearest frame: 0.3 / 0.1 falls just below 3 in doubles and would be
    // cut to 2. A time under half a frame runs none.
    void Seconds(double s) { Frames(static_cast<int>(s / frameTime + 0.5)); }

    std::shared_ptr<LoadResult> Load(AdFormat format, const std::string& unit = "test-unit",
                                     const AdRequest& request = {}) {
        auto r = std::make_shared<LoadResult>();
        // The callback shares ownership of the result, so a late answer has somewhere to go even
        // if the test dropped its copy. The auto parameter accepts the pointer type of whichever
        // format is loaded.
        auto done = [r](auto ad, std::optional<AdError> error) {
            ++r->calls;
            r->ad = std::move(ad);
            r->error = std::move(error);
        };
        switch (format) {
            case AdFormat::Interstitial: InterstitialAd::Load(unit, request, done); break;
            case AdFormat::Rewarded: RewardedAd::Load(unit, request, done); break;
            case AdFormat::RewardedInterstitial: RewardedInterstitialAd::Load(unit, request, done); break;
            case AdFormat::Banner: ADD_FAILURE() << "banners load through BannerView"; break;
        }
        return r;
    }

    // A loaded ad of that format, answered in the usual way.
    std::shared_ptr<FullScreenAd> Loaded(AdFormat format) {
        auto r = Load(format);
        Seconds(net.latency());
        // The ad is returned even if this check fails, and is null if none came.
        EXPECT_EQ(r->calls, 1);
        return r->ad;
    }

    // Picks Show by the ad's real type. An interstitial takes no reward callback, so onReward is
    // dropped for it.
    static void Show(FullScreenAd& ad, std::function<void(const Reward&)> onReward = nullptr) {
        if (auto* i = dynamic_cast<InterstitialAd*>(&ad)) return i->Show();
        if (auto* r = dynamic_cast<RewardedAd*>(&ad)) return r->Show(std::move(onReward));
        if (auto* ri = dynamic_cast<RewardedInterstitialAd*>(&ad)) return ri->Show(std::move(onReward));
    }
};

struct AdsTest : ::testing::Test, AdsWorld {};

}  // namespace ads_test
