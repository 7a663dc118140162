/*
 * Holds one shared pixel size, starting at 1280x720, whose axes SetSize keeps at 1 or more.
 */
#include "engine/render/screen.hpp"

#include <algorithm>

namespace engine::Screen {
namespace {
glm::ivec2 g_size{1280, 720};
}

int width() { return g_size.x; }
int height() { return g_size.y; }
glm::ivec2 size() { return g_size; }
void SetSize(glm::ivec2 pixels) { g_size = glm::max(pixels, glm::ivec2(1)); }

}  // namespace engine::Screen
