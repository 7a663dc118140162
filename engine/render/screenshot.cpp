/*
 * Reads the window's framebuffer into a texture, encodes textures as PNG in memory and writes them
 * to disk. SaveFrame chains the two halves: capture, then save. The capture takes its dimensions
 * from Screen, so the size set there has to match the framebuffer by the time of the call.
 */
#include "engine/render/screenshot.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/core/log.hpp"
#include "engine/render/gpu.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/texture.hpp"

namespace engine::Screenshot {

std::shared_ptr<Texture> CaptureFrame() {
    if (!gpu::Active()) return nullptr;
    glm::ivec2 size = Screen::size();
    // The default format is RGBA8, four bytes a texel, which is exactly the layout glReadPixels
    // fills below.
    auto t = std::make_shared<Texture>(size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, t->mutableBytes().data());
    // The window has no alpha channel worth keeping: a screenshot is opaque.
    auto& b = t->mutableBytes();
    for (std::size_t i = 3; i < b.size(); i += 4) b[i] = 255;
    t->Apply();
    return t;
}

bool SavePng(const Texture& texture, const std::filesystem::path& file) {
    int w = texture.width(), h = texture.height();
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h * 4);
    // PNG rows run top to bottom; textures keep the bottom row first.
    for (int y = 0; y < h; ++y) {
        // Row y lands at h - 1 - y: with h = 3, texture row 0 becomes PNG row 2.
        unsigned char* dst = rows.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
        if (texture.format() == TextureFormat::RGBA8) {
            std::copy_n(texture.bytes().data() + static_cast<std::size_t>(y) * w * 4, w * 4, dst);
        } else {
            // GetPixel widens every other format to four channels, so an R32F value of 0.25 gives
            // the bytes 64, 0, 0, 255.
            for (int x = 0; x < w; ++x) {
                glm::vec4 c = glm::clamp(texture.GetPixel(x, y), 0.0f, 1.0f);
                for (int k = 0; k < 4; ++k) dst[x * 4 + k] = static_cast<unsigned char>(c[k] * 255.0f + 0.5f);
            }
        }
    }
    // Encoded in memory, then written and closed with every step checked: a
    // full disk shows only when the bytes are flushed.
    std::string png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and receives the
    // string through the void pointer.
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, rows.data(), w * 4)) {
        Log::Error("screenshot: cannot encode a " + std::to_string(w) + "x" + std::to_string(h) + " picture");
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer and sets the stream's fail state on error, so the check has to
    // come after it.
    if (out) out.close();
    if (!out) {
        Log::Error("screenshot: cannot write " + file.string() + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool SaveFrame(const std::filesystem::path& file) {
    auto frame = CaptureFrame();
    if (!frame) {
        Log::Error("screenshot: no frame to save without a GPU");
        return false;
    }
    bool ok = SavePng(*frame, file);
    if (ok) Log::Info("screenshot saved to " + file.string());
    return ok;
}

}  // namespace engine::Screenshot
