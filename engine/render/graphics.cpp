#include "engine/render/graphics.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/gpu.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/shader.hpp"

namespace engine::Graphics {
namespace {

// Stays process-wide: a shared material made once for the GL context.
const Material* CopyMaterial() {
    static std::shared_ptr<Material> m;
    if (!m) {
        auto s = Shader::Find("blit");
        if (!s) return nullptr;
        m = std::make_shared<Material>(s);
    }
    return m.get();
}

// The CPU copy of a render texture is a cache of the GPU picture; bringing it
// up to date does not change the texture as callers see it.
void SyncToCpu(const RenderTexture& crt) {
    // Nothing to fetch without a context, when the CPU copy is current, or when the texture has no
    // GL name yet.
    if (!gpu::Active() || !crt.gpuNewer || !crt.glName) return;
    auto& rt = const_cast<RenderTexture&>(crt);
    // glReadPixels reads the bound framebuffer. This leaves rt bound afterwards, so code that
    // draws next must bind its own target, as Pass does.
    gpu::BindTarget(&rt, Screen::size());
    switch (rt.format()) {
        case TextureFormat::RGBA8:
            glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, rt.mutableBytes().data());
            break;
        case TextureFormat::RGBA32F:
            glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_FLOAT, rt.mutableFloats().data());
            break;
        case TextureFormat::Alpha8: {
            // Drawn into, a one-channel target holds its coverage in red.
            std::vector<std::uint8_t> rgba(rt.mutableBytes().size() * 4);
            glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            auto& alpha = rt.mutableBytes();
            // Four bytes were read per texel, so texel 5 takes its value from byte 20.
            for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4];
            break;
        }
        case TextureFormat::R32F: {
            // RGBA floats are the one read every float target allows; keep their red.
            std::vector<float> rgba(rt.mutableFloats().size() * 4);
            glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_FLOAT, rgba.data());
            auto& red = rt.mutableFloats();
            for (std::size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
            break;
        }
    }
    rt.gpuNewer = false;
}

// Call before reading src on the CPU; a plain Texture is left alone.
void SyncIfTarget(const Texture& t) {
    if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) SyncToCpu(*rt);
}

// Pixel by pixel from (0, 0) over the overlap, converting formats.
void CpuCopy(const Texture& src, Texture& dst) {
    // With equal size and format the whole buffer is assigned at once; IsFloat picks which of the
    // two stores holds the texels.
    if (src.width() == dst.width() && src.height() == dst.height() && src.format() == dst.format()) {
        if (!IsFloat(src.format()))
            dst.mutableBytes() = src.bytes();
        else
            dst.mutableFloats() = src.floats();
    } else {
        int w = std::min(src.width(), dst.width()), h = std::min(src.height(), dst.height());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dst.SetPixel(x, y, src.GetPixel(x, y));
    }
    dst.Apply();
}

// Texels within rect only, same size and format assumed by the caller.
void CpuCopyRect(const Texture& src, Texture& dst, glm::ivec4 r) {
    // Equal widths matter as well as formats, because one offset serves both buffers. The
    // rectangle must already be clipped, since the row copy checks no bounds.
    if (src.format() == dst.format() && src.width() == dst.width()) {
        // Same layout: whole rows of the rectangle at once.
        auto rows = [&](const auto& from, auto& to, std::size_t channels) {
            const std::size_t stride = static_cast<std::size_t>(src.width()) * channels;
            const std::size_t n = static_cast<std::size_t>(r.z) * channels;
            for (int y = r.y; y < r.y + r.w; ++y) {
                // Offset in channels, not texels: in a texture 8 wide with 4 channels, x = 2, y =
                // 3 gives 3 * 32 + 2 * 4 = 104.
                const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(r.x) * channels;
                std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), n, to.begin() + static_cast<std::ptrdiff_t>(at));
            }
        };
        const auto channels = static_cast<std::size_t>(Channels(src.format()));
        if (!IsFloat(src.format()))
            rows(src.bytes(), dst.mutableBytes(), channels);
        else
            rows(src.floats(), dst.mutableFloats(), channels);
    } else {
        for (int y = r.y; y < r.y + r.w; ++y)
            for (int x = r.x; x < r.x + r.z; ++x) dst.SetPixel(x, y, src.GetPixel(x, y));
    }
    dst.Apply();
}

// rect clipped to a w x h texture; width or height 0 when nothing is left.
glm::ivec4 Clip(glm::ivec4 r, int w, int h) {
    // Works on edges, so cutting the left or bottom also shrinks the size: (-2, 3, 5, 4) in an 8 x
    // 6 texture becomes (0, 3, 3, 3).
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.z, w), y1 = std::min(r.y + r.w, h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void CpuStretch(const Texture& src, Texture& dst) {
    if (src.width() == dst.width() && src.height() == dst.height()) return CpuCopy(src, dst);
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            // Nearest texel, sampled at the centre of the destination texel. Going from 4 wide to
            // 2, x = 0 and 1 read columns 1 and 3; from 2 to 4, the columns read are 0, 0, 1, 1.
            int sx = static_cast<int>((x + 0.5f) * src.width() / dst.width());
            int sy = static_cast<int>((y + 0.5f) * src.height() / dst.height());
            dst.SetPixel(x, y, src.GetPixel(sx, sy));
        }
    dst.Apply();
}

}  // namespace

namespace {

// A copy needs textures of one size; anything else is the caller's mistake.
bool SameSize(const Texture& src, const Texture& dst) {
    if (src.width() == dst.width() && src.height() == dst.height()) return true;
    Log::Error("Graphics::CopyTexture: sizes differ (" + std::to_string(src.width()) + "x" + std::to_string(src.height()) +
               " into " + std::to_string(dst.width()) + "x" + std::to_string(dst.height()) + ")");
    return false;
}

}  // namespace

bool gpuAvailable() { return gpu::Active(); }

void CopyTexture(const Texture& src, Texture& dst) {
    if (&src == &dst) return;
    if (!SameSize(src, dst)) return;
    auto* dstRt = dynamic_cast<RenderTexture*>(&dst);
    // A render texture is filled by drawing, which avoids a readback. Any other destination needs
    // src's pixels on the CPU first.
    if (gpu::Active() && dstRt) {
        Blit(&src, dstRt, nullptr);
        return;
    }
    SyncIfTarget(src);
    CpuCopy(src, dst);
}

void CopyTexture(const Texture& src, Texture& dst, glm::ivec4 rect) {
    if (&src == &dst) return;
    if (!SameSize(src, dst)) return;
    // Clipping to dst is enough for both textures, as their sizes were just found equal.
    glm::ivec4 r = Clip(rect, dst.width(), dst.height());
    if (r.z == 0 || r.w == 0) return;
    auto* dstRt = dynamic_cast<RenderTexture*>(&dst);
    if (gpu::Active() && dstRt) {
        Blit(&src, dstRt, nullptr, r);
        return;
    }
    SyncIfTarget(src);
    CpuCopyRect(src, dst, r);
}

namespace {

// One pass over dst; with a scissor, only the texels inside it are written.
void Pass(const Texture* src, RenderTexture* dst, const Material* material, const glm::ivec4* scissor) {
    if (src && src == dst) {
        // Reading and writing one texture in a pass is undefined on GPUs.
        auto temp = RenderTexture::GetTemporary(dst->width(), dst->height(), dst->format());
        if (scissor)
            CopyTexture(*src, *temp, *scissor);
        else
            Blit(src, temp.get(), nullptr);
        Pass(temp.get(), dst, material, scissor);
        RenderTexture::ReleaseTemporary(temp);
        return;
    }
    const Material* m = material ? material : CopyMaterial();
    if (!m) return;
    if (src) gpu::TextureName(*src);  // upload before the target is bound
    gpu::BindTarget(dst, Screen::size());
    if (!gpu::UseMaterial(*m, src)) return;
    // A pass covers the target whatever the material says about faces and depth.
    gpu::SetState(m->blend, CullMode::Off, false, false);
    const Shader& s = *m->shader();
    if (int loc = s.Location(ShaderBuiltin::Time); loc >= 0) glUniform1f(loc, Time::time());
    glm::ivec2 size = dst ? glm::ivec2(dst->width(), dst->height()) : Screen::size();
    if (int loc = s.Location(ShaderBuiltin::ScreenSize); loc >= 0)
        glUniform2f(loc, static_cast<float>(size.x), static_cast<float>(size.y));
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor->x, scissor->y, scissor->z, scissor->w);
    }
    gpu::DrawFullscreen();
    if (scissor) glDisable(GL_SCISSOR_TEST);
    if (dst) {
        dst->gpuNewer = true;
        ++dst->gpuDraws;
    }
}

}  // namespace

void Blit(const Texture* src, RenderTexture* dst, const Material* material) {
    if (!gpu::Active()) {
        // Shaders cannot run without a context, so only a plain copy between two textures is
        // imitated; a call with a material does nothing.
        if (!material && src && dst) {
            SyncIfTarget(*src);
            CpuStretch(*src, *dst);
        }
        return;
    }
    Pass(src, dst, material, nullptr);
}

void Blit(const Texture* src, RenderTexture* dst, const Material* material, glm::ivec4 rect) {
    if (!dst) return;
    glm::ivec4 r = Clip(rect, dst->width(), dst->height());
    if (r.z == 0 || r.w == 0) return;
    if (!gpu::Active()) {
        // CpuCopyRect uses the same coordinates in both textures and does not scale, hence the
        // size test.
        if (!material && src && src->width() == dst->width() && src->height() == dst->height()) {
            SyncIfTarget(*src);
            CpuCopyRect(*src, *dst, r);
        }
        return;
    }
    Pass(src, dst, material, &r);
}

void ReadPixels(const RenderTexture& src, Texture& dst) {
    SyncToCpu(src);
    // When dst is src itself, the sync has already done the work.
    if (&dst != &src) CpuCopy(src, dst);
}

std::shared_ptr<Texture> ReadPixels(const RenderTexture& src) {
    // Matching size and format lets CpuCopy take its whole-buffer path.
    auto t = std::make_shared<Texture>(src.width(), src.height(), src.format());
    ReadPixels(src, *t);
    return t;
}

Stats stats() { return {gpu::drawCalls(), gpu::Live().total()}; }

}  // namespace engine::Graphics
