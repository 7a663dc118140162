// Two worlds in one process, one after another and side by side: what one
// world does leaves the other as it was.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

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
}

}  // namespace
