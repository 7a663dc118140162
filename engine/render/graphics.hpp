#pragma once
#include <memory>

namespace engine {

class Material;
class RenderTexture;
class Texture;

// Whole-texture passes outside the camera loop: painting into splat maps,
// post effects, copies for the CPU.
namespace Graphics {

// A GL ES context is current and the renderer is running; false headless.
bool gpuAvailable();

// Copies every pixel of src into dst; both must be the same size (formats
// may differ: values are converted). Logs an error and does nothing otherwise.
void CopyTexture(const Texture& src, Texture& dst);

// Draws src (bound as _MainTex) over the whole of dst through the material's
// shader; dst nullptr draws to the window. Without a material it is a
// stretched copy. src may be dst: it goes through a temporary texture.
// Headless, copies still happen (on the CPU copies, nearest-pixel) and passes
// through a material are skipped, as all drawing is.
void Blit(const Texture* src, RenderTexture* dst, const Material* material = nullptr);

// The render texture's current picture into a CPU texture (RGBA8 or RGBA32F,
// converted as needed), from (0, 0) as far as both reach.
void ReadPixels(const RenderTexture& src, Texture& dst);
std::shared_ptr<Texture> ReadPixels(const RenderTexture& src);

struct Stats {
    int drawCalls = 0;   // during the last rendered frame
    int gpuObjects = 0;  // textures, buffers, programs, framebuffers... alive now
};
Stats stats();

}  // namespace Graphics

}  // namespace engine
