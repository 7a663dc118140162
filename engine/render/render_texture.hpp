#pragma once
#include <memory>

#include "engine/render/texture.hpp"

namespace engine {

// A texture cameras and blits draw into. Without a GPU it is just its CPU
// copy (copies and plain blits work on that). With one, the GPU side is the
// real picture after drawing: Graphics::ReadPixels brings it back. Writing the
// CPU pixels and calling Apply() replaces the GPU picture with them. Both start
// cleared to zero; the CPU copy is only made when something reads or writes
// it, so a texture that lives on the GPU costs no CPU memory.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool depth = false);
    ~RenderTexture() override;

    bool hasDepth() const { return depth_; }

    // Pooled textures for passes within a frame. Contents are whatever the
    // last user left; release each one when done with it.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height,
                                                       TextureFormat format = TextureFormat::RGBA8,
                                                       bool depth = false);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
    // Frees released textures that have gone unused for `frames` pool ticks
    // (the renderer ticks once per frame).
    static void TickTemporaryPool(int frames = 120);
    static std::size_t temporaryPoolSize();
    static void ClearTemporaryPool();

    // Renderer bookkeeping.
    mutable unsigned glFramebuffer = 0;
    mutable unsigned glDepth = 0;
    mutable bool gpuNewer = false;  // drawn on the GPU since the CPU copy was last current

private:
    bool depth_;
};

}  // namespace engine
