#pragma once
#include <glm/glm.hpp>

namespace engine {

class World;

// The size of what the game draws on, in pixels: the window's framebuffer,
// or 1280x720 headless unless someone says otherwise. Each world has its own
// (World::State); the functions without a world work on the current world's.
namespace Screen {

int width();
int height();
glm::ivec2 size();
glm::ivec2 size(World& world);
// The renderer sets its world's from the window each frame; tests and headless runs may too.
void SetSize(glm::ivec2 pixels);
void SetSize(World& world, glm::ivec2 pixels);

}  // namespace Screen

}  // namespace engine
