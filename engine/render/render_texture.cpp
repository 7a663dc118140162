/*
 * Lends render targets to passes from one process-wide list, matching them by exact size, format
 * and depth. GetTemporary hands out a free match or makes a new one, ReleaseTemporary marks it
 * free and stamps it with the pool's tick, and TickTemporaryPool advances that tick and drops
 * entries that stayed free too long.
 */
#include "engine/render/render_texture.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/gpu.hpp"

namespace engine {
namespace {

struct PoolEntry {
    std::shared_ptr<RenderTexture> rt;
    bool inUse = true;
    std::uint64_t releasedAt = 0;
};

struct Pool {
    std::vector<PoolEntry> entries;
    std::uint64_t tick = 0;
};

// Stays process-wide: GPU targets of the one GL context, lent for a frame at a time.
Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, TextureFormat format, bool depth)
    : Texture(width, height, format, PixelsOnFirstUse{}), depth_(depth) {
    filter = IsFloat(format) ? FilterMode::Point : FilterMode::Bilinear;
}

RenderTexture::~RenderTexture() { gpu::ForgetRenderTarget(*this); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, TextureFormat format,
                                                           bool depth) {
    // Clamped before the search, so a 0x0 request finds the 1x1 entry an earlier one made.
    width = std::max(1, width);
    height = std::max(1, height);
    for (auto& e : ThePool().entries) {
        const RenderTexture& r = *e.rt;
        if (!e.inUse && r.width() == width && r.height() == height && r.format() == format &&
            r.hasDepth() == depth) {
            e.inUse = true;
            return e.rt;
        }
    }
    auto rt = std::make_shared<RenderTexture>(width, height, format, depth);
    ThePool().entries.push_back({rt, true, 0});
    return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return;
    for (auto& e : ThePool().entries)
        if (e.rt == rt) {
            e.inUse = false;
            e.releasedAt = ThePool().tick;
            return;
        }
    Log::Warning("RenderTexture::ReleaseTemporary: texture did not come from GetTemporary");
}

void RenderTexture::TickTemporaryPool(int frames) {
    Pool& p = ThePool();
    ++p.tick;
    std::erase_if(p.entries, [&](const PoolEntry& e) {
        // With 120 frames, an entry released at tick 10 survives tick 130 and goes at 131.
        // Negative counts act as 0.
        return !e.inUse && p.tick - e.releasedAt > static_cast<std::uint64_t>(std::max(0, frames));
    });
}

std::size_t RenderTexture::temporaryPoolSize() { return ThePool().entries.size(); }

// Textures still lent live on through their borrowers' pointers, but releasing one later only logs
// the warning.
void RenderTexture::ClearTemporaryPool() { ThePool().entries.clear(); }

}  // namespace engine
