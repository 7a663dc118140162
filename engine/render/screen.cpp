/*
 * Keeps the drawing size in each world's own state and clamps a set size to at least 1 each way:
 * 0x600 is stored as 1x600.
 */
#include "engine/render/screen.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace engine::Screen {
namespace {
struct Size {
    glm::ivec2 pixels{1280, 720};
};
}  // namespace

int width() { return size().x; }
int height() { return size().y; }
glm::ivec2 size() { return CurrentState<Size>().pixels; }
glm::ivec2 size(World& world) { return world.State<Size>().pixels; }
void SetSize(glm::ivec2 pixels) { CurrentState<Size>().pixels = glm::max(pixels, glm::ivec2(1)); }
void SetSize(World& world, glm::ivec2 pixels) { world.State<Size>().pixels = glm::max(pixels, glm::ivec2(1)); }

}  // namespace engine::Screen
