#pragma once
#include <memory>

#include <glm/glm.hpp>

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
// The same for the texels within rect only (x, y, width, height in texels from
// the bottom left, clipped to the textures); the rest of dst is left alone.
void CopyTexture(const Texture& src, Texture& dst, glm::ivec4 rect);

// Draws src (bound as _MainTex) over the whole of dst through the material's
// shader; dst nullptr draws to the window. Without a material it is a
// stretched copy. src may be dst: it goes through a temporary texture.
// Headless, copies still happen (on the CPU copies, nearest-pixel) and passes
// through a material are skipped, as all drawing is.
void Blit(const Texture* src, RenderTexture* dst, const Material* material = nullptr);
// The same pass, writing only the texels of dst within rect (as above): every
// texel there comes out as the whole pass leaves it, the rest is left alone.
// For passes that change a known part of the target, such as a brush stamp.
void Blit(const Texture* src, RenderTexture* dst, const Material* material, glm::ivec4 rect);

// The render texture's current picture into a CPU texture (of any format,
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
