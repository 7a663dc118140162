// Two worlds in one process each read the input fed to them, and a later
// world starts with none held.
#include <gtest/gtest.h>

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

using namespace engine;

namespace {

// What its world's frame reads.
class Watch : public Component {
public:
    bool space = false;
    int touches = 0;
    glm::ivec2 screen{0};
    void Update() override {
        space = Input::GetKey(KeyCode::Space);
        touches = Input::touchCount();
        screen = Input::screenSize();
    }
};

struct Driven {
    World world;
    InputSystem input;
    Watch* watch = nullptr;
    Driven() {
        world.AddSystem(&input);
        watch = world.CreateObject("Watch")->AddComponent<Watch>();
    }
    void Frame() {
        static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60.0);
        world.Frame();
    }
};

TEST(TwoWorlds, EachWorldReadsTheInputFedToIt) {
    {
        Driven a, b;
        InputFeed::KeyDown(a.world, KeyCode::Space);
        InputFeed::TouchDown(a.world, 1, {100, 100});
        InputFeed::SetScreenSize(a.world, {2560, 1440});
        a.Frame();
        b.Frame();
        EXPECT_TRUE(a.watch->space);
        EXPECT_EQ(a.watch->touches, 1);
        EXPECT_EQ(a.watch->screen, glm::ivec2(2560, 1440));
        EXPECT_FALSE(b.watch->space) << "a key held in one world is held in the other";
        EXPECT_EQ(b.watch->touches, 0);
        EXPECT_EQ(b.watch->screen, glm::ivec2(1280, 720));
        EXPECT_TRUE(InputFeed::Holding(a.world));
        EXPECT_FALSE(InputFeed::Holding(b.world));
        // Letting go in one world leaves the other's held.
        InputFeed::KeyDown(b.world, KeyCode::Space);
        InputFeed::ReleaseAll(a.world);
        a.Frame();
        b.Frame();
        EXPECT_FALSE(a.watch->space);
        EXPECT_TRUE(b.watch->space);
    }
    // Nothing let the key go: a later world still starts with nothing held.
    Driven later;
    later.Frame();
    EXPECT_FALSE(later.watch->space);
    EXPECT_EQ(later.watch->touches, 0);
    EXPECT_EQ(later.watch->screen, glm::ivec2(1280, 720));
}

}  // namespace
