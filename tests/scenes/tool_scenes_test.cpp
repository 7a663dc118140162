// The tool scenes a build without the developer tools leaves out are the ones
// the command line names as "not in this build": every tool, and none of the
// game's own.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "scenes/build_list.hpp"
#include "scenes/tools/tool_scenes.hpp"

namespace {

TEST(ToolScenes, TheDevToolNamesAreTheTools) {
    engine::World world;
    scenes::RegisterAll(world);
    const int game = world.sceneCount();
    scenes::RegisterTools(world);
    ASSERT_GT(world.sceneCount(), game);
    for (int i = 0; i < world.sceneCount(); ++i) {
        const std::string& name = world.SceneName(i);
        EXPECT_EQ(scenes::IsDevToolScene(name), i >= game) << name;
    }
    for (const char* misspelt : {"sandbox2", "Sandbox", "level", "levels:1:1", ""})
        EXPECT_FALSE(scenes::IsDevToolScene(misspelt)) << misspelt;
}

}  // namespace
