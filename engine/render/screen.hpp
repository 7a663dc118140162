#pragma once
#include <glm/glm.hpp>

namespace engine {

// The size of what the game draws on, in pixels: the window's framebuffer,
// or 1280x720 headless unless someone says otherwise.
namespace Screen {

int width();
int height();
glm::ivec2 size();
// The renderer sets it from the window each frame; tests and headless runs may too.
void SetSize(glm::ivec2 pixels);

}  // namespace Screen

}  // namespace engine
