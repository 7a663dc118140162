// A level's record: the best time the store keeps and the stars a time earns.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/store/store.hpp"
#include "game/state/LevelRecord.hpp"

namespace {

using game::LevelRecord;
using StarTimes = LevelRecord::StarTimes;

// Each time is in hundredths; a time on a threshold still earns its stars.
TEST(LevelRecord, StarsComeFromTheLevelsTwoTimes) {
    const StarTimes times{7075, 9228};  // track 1: its autopilot's 61.52 s x 1.15 and x 1.5
    struct Case {
        int time;
        std::optional<StarTimes> times;
        int stars;
    };
    const Case cases[] = {
        {1, times, 3},     {7074, times, 3}, {7075, times, 3}, {7076, times, 2},
        {9228, times, 2},  {9229, times, 1}, {25999, times, 1},
        {100, std::nullopt, 1},  // a level with no times: every finish is one star
    };
    for (const Case& c : cases) EXPECT_EQ(LevelRecord::Stars(c.time, c.times), c.stars) << c.time;
}

struct LevelRecordStore : ::testing::Test {
    std::unique_ptr<engine::Store> store = engine::Store::InMemory();
    LevelRecordStore() { engine::Prefs::Use(store.get()); }
    ~LevelRecordStore() override { engine::Prefs::Use(nullptr); }
};

// Only a faster finish replaces the kept time; an equal one is no new best.
TEST_F(LevelRecordStore, AFinishIsKeptOnlyWhenFaster) {
    struct Step {
        int time;
        bool kept;
        int best;  // afterwards
    };
    const Step steps[] = {{6152, true, 6152}, {6200, false, 6152}, {6152, false, 6152},
                          {6151, true, 6151}, {0, false, 6151},    {-5, false, 6151}};
    EXPECT_EQ(LevelRecord::Best(1, 1), std::nullopt);
    EXPECT_EQ(LevelRecord::StarsOf(1, 1, StarTimes{7075, 9228}), 0) << "never finished";
    for (const Step& s : steps) {
        EXPECT_EQ(LevelRecord::Finish(1, 1, s.time), s.kept) << s.time;
        EXPECT_EQ(LevelRecord::Best(1, 1), s.best) << s.time;
    }
    EXPECT_EQ(LevelRecord::StarsOf(1, 1, StarTimes{6000, 6151}), 2);
    // Each level keeps its own.
    EXPECT_TRUE(LevelRecord::Finish(2, 1, 9000));
    EXPECT_EQ(LevelRecord::Best(1, 1), 6151);
    EXPECT_EQ(store->Dump(), "BestTime.1.1 = 6151\nBestTime.2.1 = 9000\n");
    // No level there: nothing written.
    EXPECT_FALSE(LevelRecord::Finish(1, 11, 100));
    EXPECT_FALSE(LevelRecord::Finish(0, 1, 100));
    EXPECT_EQ(store->Dump(), "BestTime.1.1 = 6151\nBestTime.2.1 = 9000\n");
}

TEST(LevelRecord, TimesAreShownInMinutesSecondsAndHundredths) {
    const std::pair<int, const char*> cases[] = {{0, "0:00.00"},      {5, "0:00.05"},     {6152, "1:01.52"},
                                                 {5999, "0:59.99"},   {6000, "1:00.00"},  {25999, "4:19.99"},
                                                 {60000, "10:00.00"}, {-3, "0:00.00"}};
    for (auto [hundredths, shown] : cases) EXPECT_EQ(LevelRecord::Shown(hundredths), shown) << hundredths;
    // Rounded to the nearest hundredth, as --autodrive prints "61.52".
    EXPECT_EQ(LevelRecord::Hundredths(61.516), 6152);
    EXPECT_EQ(LevelRecord::Hundredths(61.5249), 6152);
    EXPECT_EQ(LevelRecord::Hundredths(0.0), 0);
    EXPECT_EQ(LevelRecord::Hundredths(-1.0), 0);
}

}  // namespace
