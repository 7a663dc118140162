// Two worlds in one process, one after another and side by side: what one
// world does leaves the other as it was.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/singleton.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "tests/core/fixture.hpp"

using namespace engine;

namespace {

// A pose or layer changed in one world moves that world's scene revision
// only, so the other world's copies of its poses stay current.
TEST(TwoWorlds, SceneChangesCountInTheirOwnWorld) {
    struct Case {
        const char* what;
        void (*change)(GameObject&);
    };
    const Case cases[] = {
        {"position", [](GameObject& go) { go.transform().set_position({1, 2, 3}); }},
        {"layer", [](GameObject& go) { go.set_layer(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World a, b;
        GameObject* inA = a.CreateObject("A");
        GameObject* inB = b.CreateObject("B");
        const auto before = a.sceneRevision(), beforeB = b.sceneRevision();
        c.change(*inB);
        EXPECT_EQ(a.sceneRevision(), before);
        EXPECT_GT(b.sceneRevision(), beforeB);
        c.change(*inA);
        EXPECT_GT(a.sceneRevision(), before);
    }
    // One after another: a fresh world starts from nothing.
    World later;
    EXPECT_EQ(later.sceneRevision(), 0u);
    EXPECT_EQ(later.hierarchyRevision(), 0u);
}

// A node that gains or loses a parent in one world leaves the other world's
// cached walks up the tree standing.
TEST(TwoWorlds, ParentChangesCountInTheirOwnWorld) {
    World a, b;
    GameObject* parentA = a.CreateObject("P");
    GameObject* childA = a.CreateObject("C");
    GameObject* parentB = b.CreateObject("P");
    GameObject* childB = b.CreateObject("C");
    const auto before = a.hierarchyRevision();
    childB->transform().SetParent(&parentB->transform());
    childB->transform().SetParent(nullptr);
    EXPECT_EQ(a.hierarchyRevision(), before);
    EXPECT_GT(b.hierarchyRevision(), 0u);
    childA->transform().SetParent(&parentA->transform());
    EXPECT_GT(a.hierarchyRevision(), before);
}

struct Tally {
    int seen = 7;  // a default a fresh world must show
};

// Counts into whichever world's state is current while its frame runs.
class Counter : public Component {
public:
    void Update() override { ++CurrentState<Tally>().seen; }
};

// A world's state is its own: made fresh for each world, reached through the
// world whose frame is running, and gone with it.
TEST(TwoWorlds, EachWorldHasItsOwnState) {
    {
        World a, b;
        a.CreateObject("A")->AddComponent<Counter>();
        b.CreateObject("B")->AddComponent<Counter>();
        for (int i = 0; i < 3; ++i) a.Frame();
        b.Frame();
        EXPECT_EQ(a.State<Tally>().seen, 10);
        EXPECT_EQ(b.State<Tally>().seen, 8);
        EXPECT_EQ(&a.State<Tally>(), &a.State<Tally>());
    }
    World later;
    EXPECT_EQ(later.State<Tally>().seen, 7);
    EXPECT_EQ(&CurrentState<Tally>(), &later.State<Tally>());
}

// A long-lived manager, as the game's sound and ads managers are.
class Manager : public Component, public Singleton<Manager> {
public:
    static constexpr const char* kObjectName = "Manager";
    void Awake() override { ClaimInstance(this); }
};

// Each world has its own manager: a second world does not see the first
// one's, and a later world starts with none.
TEST(TwoWorlds, EachWorldHasItsOwnSingleton) {
    {
        World a, b;
        Manager *inA = nullptr, *inB = nullptr, *seenInB = nullptr;
        InWorld(a, [&] { inA = Manager::Instance(); });
        InWorld(b, [&] {
            seenInB = Manager::Live();
            inB = Manager::Instance();
        });
        ASSERT_NE(inA, nullptr);
        ASSERT_NE(inB, nullptr);
        EXPECT_EQ(seenInB, nullptr) << "the second world saw the first world's manager";
        EXPECT_NE(inA, inB);
        EXPECT_EQ(&inA->gameObject().world(), &a);
        EXPECT_EQ(&inB->gameObject().world(), &b);
        Manager* stillInA = nullptr;
        InWorld(a, [&] { stillInA = Manager::Live(); });
        EXPECT_EQ(stillInA, inA);
    }
    World later;
    EXPECT_EQ(Manager::Live(), nullptr);
}

// Draws one number in each frame of its world.
class Drawer : public Component {
public:
    std::vector<int> drawn;
    void Update() override { drawn.push_back(Random::Range(0, 1 << 30)); }
};

// Two worlds seeded alike draw the same numbers while their frames
// interleave, and a later world starts from the default seed.
TEST(TwoWorlds, EachWorldDrawsFromItsOwnRandomStream) {
    {
        World a, b;
        InWorld(a, [] { Random::InitState(42); });
        InWorld(b, [] { Random::InitState(42); });
        auto* inA = a.CreateObject("A")->AddComponent<Drawer>();
        auto* inB = b.CreateObject("B")->AddComponent<Drawer>();
        for (int i = 0; i < 5; ++i) {
            a.Frame();
            b.Frame();
        }
        EXPECT_EQ(inA->drawn.size(), 5u);
        EXPECT_EQ(inA->drawn, inB->drawn);
        World alone;
        InWorld(alone, [] { Random::InitState(42); });
        auto* inAlone = alone.CreateObject("Alone")->AddComponent<Drawer>();
        for (int i = 0; i < 5; ++i) alone.Frame();
        EXPECT_EQ(inAlone->drawn, inA->drawn) << "side by side the worlds drew other numbers than one alone";
    }
    World later;
    EXPECT_EQ(Random::Generator()(), std::mt19937_64(0)()) << "a later world carried on an earlier one's stream";
}

}  // namespace
