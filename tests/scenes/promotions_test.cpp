// The publisher's other games: the shipped list, the file's faults, and the
// pause panel's tiles made from it, none when it is empty.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/vector_shape.hpp"
#include "scenes/build_list.hpp"
#include "scenes/kit/promotions.hpp"

namespace {

using namespace engine;
using scenes::ParsePromotions;

// Exercises the promotions list at two levels: the parser alone, fed text in memory, and whole
// scenes built from the list on disk. The parser cases compare error texts down to the line and
// game number, so the sample texts' line counts matter. The scene cases go through a fixture that
// owns the store and the world, finds tiles by their path, and presses them through their click
// event. One of them points the asset folder elsewhere through an environment variable, which has
// to be set before the scene loads and is unset afterwards.
const char* kOne = R"([[game]]
id = "com.example.one"
name = "One"
picture = "boat"
)";

std::string With(const std::string& line) { return std::string(kOne) + line + "\n"; }

TEST(Promotions, TheShippedListLoadsEveryGameWithItsPicture) {
    auto games = scenes::LoadPromotions();
    // An empty list would let the loop below pass without checking a game.
    ASSERT_FALSE(games.empty());
    EXPECT_LE(games.size(), scenes::kMostPromotions);
    for (const auto& g : games) {
        EXPECT_NE(scenes::PromotionPicture(g.picture), nullptr) << g.name;
        EXPECT_FALSE(g.name.empty());
    }
    // Every picture the file may name draws something.
    for (std::string_view name : scenes::PromotionPictures()) {
        auto shape = scenes::PromotionPicture(name);
        ASSERT_NE(shape, nullptr) << name;
        EXPECT_FALSE(shape->parts().empty()) << name;
    }
}

TEST(Promotions, AnEmptyFileIsAnEmptyListAndABadOneIsRefusedWithItsLine) {
    auto empty = ParsePromotions("# no games\n", "empty.toml");
    EXPECT_TRUE(empty.games.empty());
    EXPECT_EQ(empty.error, "");
    auto one = ParsePromotions(kOne, "one.toml");
    ASSERT_EQ(one.games.size(), 1u) << one.error;
    EXPECT_EQ(one.games[0].id, "com.example.one");

    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += "[[game]]\nid = \"com.example.g" + std::to_string(i) + "\"\nname = \"G\"\npicture = \"bus\"\n";
    struct Case {
        std::string text;
        // Only the start of the message, so an entry may stop before its end.
        const char* expect;
    };
    const Case cases[] = {
        {With("colour = [1, 0]"), "bad.toml:5: game 1: colour must be [red, green, blue]"},
        {With("colour = [1, 0, 2]"), "bad.toml:5: game 1: colour must lie in 0 .. 1"},
        {With("price = 1"), "bad.toml:5: game 1: unknown key \"price\""},
        {std::string(kOne) + kOne, "bad.toml:6: game 2: \"com.example.one\" is listed twice"},
        {"[[game]]\nid = \"one\"\nname = \"One\"\npicture = \"boat\"\n", "bad.toml:2: game 1: id must be a store identifier"},
        {"[[game]]\nid = \"com.Example.one\"\nname = \"One\"\npicture = \"boat\"\n", "bad.toml:2: game 1: id must be"},
        {"[[game]]\nid = \"com.example.one\"\nname = \"\"\npicture = \"boat\"\n", "bad.toml:3: game 1: name must be 1 to 32"},
        {"[[game]]\nid = \"com.example.one\"\nname = \"One\"\npicture = \"rocket\"\n",
         "bad.toml:4: game 1: picture must be one of tractor, bus, car"},
        {"[[game]]\nid = \"com.example.one\"\nname = \"One\"\n", "bad.toml:1: game 1: missing \"picture\""},
        {seventeen, "bad.toml:65: game 17: the list has at most 16 games"},
        {"title = \"Games\"\n", "bad.toml:1: unknown key \"title\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto load = ParsePromotions(c.text, "bad.toml");
        // One fault refuses the whole file: even the sixteen good games ahead of the seventeenth
        // are not returned.
        EXPECT_TRUE(load.games.empty());
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(load.error.rfind(c.expect, 0), 0u) << load.error;
    }
}

// The play scene built with the shipped list has a tile a game, named and
// opening its page; with an empty list the pause panel has no tiles at all
// and the garage no row.
struct PromotionTiles : ::testing::Test {
    // Each test its own folder: ctest runs the cases in parallel processes.
    std::filesystem::path dir = std::filesystem::path(BT_BINARY_DIR) /
                                ("promotions-test-assets-" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Declared before the world, so it is destroyed after it; the world's prefs are pointed at
    // this store.
    std::unique_ptr<Store> store = Store::InMemory();
    World world;  // records the addresses it opens
    PromotionTiles() {
        Prefs::Use(world, store.get());
        scenes::RegisterAll(world);
    }
    // The variable belongs to the process, so leaving it set would hand the removed folder to a
    // later test in the same run. Removing a folder that was never made does nothing.
    ~PromotionTiles() override {
        world.Clear();
        unsetenv("BRAMBLETON_ASSETS");
        std::filesystem::remove_all(dir);
    }
    // Collects by number, so the order is that of the tile names and can be matched to the list by
    // index. A number without a tile adds nothing, and two tiles under one name both count, which
    // upsets the size check.
    std::vector<GameObject*> Tiles() {
        std::vector<GameObject*> tiles;
        for (int i = 1; i <= 16; ++i)
            for (GameObject* go : world.FindAllByPath("PausePanel/MoreGame" + std::to_string(i))) tiles.push_back(go);
        return tiles;
    }
};

TEST_F(PromotionTiles, ATileAGameOfTheList) {
    auto games = scenes::LoadPromotions();
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    auto tiles = Tiles();
    // Fatal because the loop indexes the games by tile position.
    ASSERT_EQ(tiles.size(), games.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->GetComponentInChildren<ui::Text>(true)->text(), games[i].name);
        tiles[i]->GetComponent<ui::Button>()->onClick.Invoke();
        ASSERT_FALSE(platform::OpenedURLs().empty());
        // Each press adds an address, so the newest one belongs to this tile.
        EXPECT_EQ(platform::OpenedURLs().back(), "market://details?id=" + games[i].id);
    }
}

TEST_F(PromotionTiles, NoneWhenTheListIsEmpty) {
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // scene loads.
    std::ofstream(dir / "promotions.toml") << "# none\n";
    setenv("BRAMBLETON_ASSETS", dir.c_str(), 1);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    EXPECT_TRUE(Tiles().empty());
    // Without this, a missing panel would also pass as one with no tiles.
    ASSERT_EQ(world.FindAllByPath("PausePanel/Resume").size(), 1u) << "the panel itself is there";
    // Nor has the garage its row of them.
    world.LoadSceneNow(world.SceneIndex("MainScene"));
    auto row = world.FindAllByPath("CrossPromotionRow");
    ASSERT_EQ(row.size(), 1u);
    // The row object still exists but is switched off.
    EXPECT_FALSE(row[0]->activeSelf());
    EXPECT_TRUE(world.FindAllByPath("CrossPromotionRow/MoreGame1").empty());
}

}  // namespace
