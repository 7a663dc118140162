#pragma once
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/net/net_settings.hpp"
#include "engine/net/net_system.hpp"
#include "engine/platform/device.hpp"
#include "game/ads/CPManager.hpp"
#include "tests/net/net_fixture.hpp"

namespace cptest {

inline constexpr const char* kOwnId = "com.harrowfield.brambleton";
inline constexpr const char* kFeedPath = "/cp/xmls/googlecpads.xml";

// One feed entry; the three fields in the order given, as the server writes them.
inline std::string Ad(const std::string& identifier, const std::string& imagelink, const std::string& storelink) {
    return "<ad><identifier>" + identifier + "</identifier><imagelink>" + imagelink + "</imagelink><storelink>" +
           storelink + "</storelink></ad>";
}

// A w x h PNG of one colour.
inline std::string Png(int w, int h) {
    return EncodeImage(true, w, h, std::vector<unsigned char>(static_cast<std::size_t>(w * h * 4), 200));
}

// The net tests' world and local HTTPS server standing in for the
// cross-promotion server; the game runs as com.harrowfield.brambleton.
struct CpTest : NetTest {
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(game::CPManager::SetServer("https://127.0.0.1:" + std::to_string(server->port())));
        engine::platform::SetApplicationIdentifier(kOwnId);
        engine::Log::ClearSink();
        engine::Random::InitState(7);
    }
    void TearDown() override {
        world.Clear();
        world.RemoveSystem(&net);
        engine::Time::set_timeScale(1.0f);
    }

    std::string Url(const std::string& path) const { return server->Url(path); }
    void ServeFeed(const std::string& xml) {
        server->Serve(kFeedPath, bt_test::HttpResponse::Text(xml, "application/xml"));
    }
    void ServePng(const std::string& path, int w, int h) {
        server->Serve(path, bt_test::HttpResponse::Bytes(Png(w, h), "image/png"));
    }

    // Frames on the manual clock, as many as that much time holds.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
    }
    // Frames with the server given time to answer whatever was asked.
    void SettleFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The manager as the game gets it, with its first frame run.
    game::CPManager* Manager() {
        game::CPManager* m = game::CPManager::Instance();
        Frame();
        return m;
    }
    // Frames until the manager's feed request has finished, whichever way.
    bool FeedSettled(int requests = 1) {
        return FramesUntil([&] { return server->RequestCount(kFeedPath) >= requests && net.runningCount() == 0; });
    }
};

}  // namespace cptest
