// Two worlds in one process each have their own network settings, and a
// later world starts from the defaults.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/net/net_settings.hpp"
#include "tests/core/fixture.hpp"

using namespace engine;

namespace {

// Limits set inside one live world are read back from it and from a sibling, then defaults are
// expected in a world made after both are gone. Settings carries the two compared values out of
// the InWorld callback.
struct Settings {
    double timeout = 0;
    long slowSeconds = 0;
};

Settings SettingsIn(World& world) {
    Settings s;
    InWorld(world, [&] { s = {NetSettings::RequestTimeout(), NetSettings::GetLowSpeedLimit().seconds}; });
    return s;
}

TEST(TwoWorlds, EachWorldHasItsOwnNetSettings) {
    const long defaultSlow = NetSettings::LowSpeedLimit{}.seconds;
    {
        World a, b;
        InWorld(a, [] {
            // A failed ASSERT returns from this lambda only, so the checks below still run.
            ASSERT_TRUE(NetSettings::SetRequestTimeout(5));
            // The 3 comes back as slowSeconds; the 100 is not read back.
            ASSERT_TRUE(NetSettings::SetLowSpeedLimit({100, 3}));
        });
        Settings inA = SettingsIn(a), inB = SettingsIn(b);
        EXPECT_EQ(inA.timeout, 5);
        EXPECT_EQ(inA.slowSeconds, 3);
        EXPECT_EQ(inB.timeout, NetSettings::kDefaultRequestTimeout) << "one world's limit reached the other";
        EXPECT_EQ(inB.slowSeconds, defaultSlow);
    }
    // Both earlier worlds were destroyed at the end of the block, so a setting that outlived them
    // would show here as 5 or 3.
    World later;
    Settings inLater = SettingsIn(later);
    EXPECT_EQ(inLater.timeout, NetSettings::kDefaultRequestTimeout);
    EXPECT_EQ(inLater.slowSeconds, defaultSlow);
}

}  // namespace
