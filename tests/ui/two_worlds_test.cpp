// Two worlds in one process each have their own immediate-mode GUI state,
// and a later world starts from the defaults.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/text.hpp"
#include "tests/core/fixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

struct Look {
    int buttonFont = 0;
    bool changed = true;
    glm::vec4 color{0.0f};
};

Look LookIn(World& world) {
    Look l;
    InWorld(world, [&] { l = {GUI::skin().button.fontSize, GUI::changed(), GUI::color()}; });
    return l;
}

TEST(TwoWorlds, EachWorldHasItsOwnGuiState) {
    const int defaultFont = GUISkin().button.fontSize;
    {
        World a, b;
        InWorld(a, [&] {
            GUI::skin().button.fontSize = defaultFont + 10;
            GUI::set_changed(true);
            GUI::set_color({1, 0, 0, 1});
        });
        Look inA = LookIn(a), inB = LookIn(b);
        EXPECT_EQ(inA.buttonFont, defaultFont + 10);
        EXPECT_TRUE(inA.changed);
        EXPECT_EQ(inA.color, glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(inB.buttonFont, defaultFont) << "one world's skin changed the other's";
        EXPECT_FALSE(inB.changed);
        EXPECT_EQ(inB.color, glm::vec4(1.0f));
    }
    World later;
    Look inLater = LookIn(later);
    EXPECT_EQ(inLater.buttonFont, defaultFont);
    EXPECT_FALSE(inLater.changed);
    EXPECT_EQ(inLater.color, glm::vec4(1.0f));
}

// The player's text size is the world's: a second copy of the game in the
// process reads its own, and a later world starts at the designed size.
TEST(TwoWorlds, EachWorldHasItsOwnTextSize) {
    {
        World a, b;
        InWorld(a, [] { Text::set_scale(1.5f); });
        float inA = 0.0f, inB = 0.0f;
        InWorld(a, [&] { inA = Text::scale(); });
        InWorld(b, [&] { inB = Text::scale(); });
        EXPECT_EQ(inA, 1.5f);
        EXPECT_EQ(inB, 1.0f) << "one world's text size changed the other's";
    }
    World later;
    float inLater = 0.0f;
    InWorld(later, [&] { inLater = Text::scale(); });
    EXPECT_EQ(inLater, 1.0f);
}

}  // namespace
