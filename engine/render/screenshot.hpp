#pragma once
#include <filesystem>
#include <memory>

namespace engine {

class Texture;

namespace Screenshot {

// The picture in the window's back buffer (the frame drawn so far, before it
// is shown), RGBA8 with the bottom row first; nullptr without a GPU.
std::shared_ptr<Texture> CaptureFrame();
// PNG of any texture (float ones are clamped to 0..1). False, with a logged
// error, when the file cannot be written in full.
bool SavePng(const Texture& texture, const std::filesystem::path& file);
bool SaveFrame(const std::filesystem::path& file);

}  // namespace Screenshot

}  // namespace engine
