// Two worlds in one process, one after another and side by side: what one
// world does leaves the other as it was.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/core/component.hpp"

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

}  // namespace
