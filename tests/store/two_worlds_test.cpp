// Two worlds in one process each keep the game's keys in the store handed to
// them and record their own intents and addresses; a later world starts with
// an empty store of its own and nothing recorded.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/intent.hpp"
#include "engine/store/store.hpp"
#include "tests/core/fixture.hpp"

using namespace engine;

namespace {

TEST(TwoWorlds, EachWorldUsesTheStoreHandedToIt) {
    auto storeA = Store::InMemory(), storeB = Store::InMemory();
    {
        World a, b;
        Prefs::Use(a, storeA.get());
        InWorld(b, [&] { Prefs::Use(storeB.get()); });
        int seenInB = -1;
        InWorld(a, [] { Prefs::SetInt("Car", 3); });
        InWorld(b, [&] { seenInB = Prefs::GetInt("Car", 0); });
        EXPECT_EQ(seenInB, 0) << "one world's write reached the other's store";
        EXPECT_EQ(storeA->Dump(), "Car = 3\n");
        EXPECT_EQ(storeB->Dump(), "");
    }
    // A later world has a store of its own, not one handed to an earlier world.
    World later;
    EXPECT_NE(&Prefs::Current(), storeA.get());
    EXPECT_NE(&Prefs::Current(), storeB.get());
    EXPECT_FALSE(Prefs::HasKey("Car"));
}

TEST(TwoWorlds, EachWorldRecordsItsOwnIntentsAndAddresses) {
    using namespace engine::platform;
    {
        World a, b;
        InWorld(a, [] {
            Activity::Current().startActivity(Intent().setAction(Intent::ACTION_SEND).setType("text/plain"));
            OpenURL("https://example.org/a");
        });
        std::size_t intentsInB = 9, addressesInB = 9;
        InWorld(b, [&] {
            intentsInB = StartedIntents().size();
            addressesInB = OpenedURLs().size();
            SetRecordOnly(false);  // a windowed world hands addresses on
        });
        bool aStillRecords = false;
        InWorld(a, [&] {
            aStillRecords = RecordOnly();
            EXPECT_EQ(StartedIntents().size(), 1u);
            EXPECT_EQ(OpenedURLs(), std::vector<std::string>{"https://example.org/a"});
        });
        EXPECT_EQ(intentsInB, 0u) << "one world's intents were recorded in the other";
        EXPECT_EQ(addressesInB, 0u);
        EXPECT_TRUE(aStillRecords) << "a's addresses would be handed on because b's are";
    }
    World later;
    EXPECT_TRUE(StartedIntents().empty());
    EXPECT_TRUE(OpenedURLs().empty());
    EXPECT_TRUE(RecordOnly());
}

}  // namespace
