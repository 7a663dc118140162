/*
 * Holds an image's CPU pixels in either a byte or a float vector, chosen by the format, and
 * converts colours on the way in and out. Most constructors fill that vector at once; the deferred
 * one leaves it empty until an accessor calls MakePixels(). The factories build on these
 * constructors, and the sprite helpers wrap a texture with a rectangle and pivot. Writing pixels
 * does not raise the version, so a caller that edits them must finish with Apply().
 */
#include "engine/render/texture.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/render/gpu.hpp"
#include "engine/render/texture_decode.hpp"

namespace engine {
namespace {

// Clamps first so the cast stays within a byte, then rounds to nearest: 0.5 becomes 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    MakeZeroPixels();
}

// Leaves pixelsMade_ false, so no pixel memory is taken until the first read or write.
Texture::Texture(int width, int height, TextureFormat format, PixelsOnFirstUse)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {}

Texture::Texture(int width, int height, std::vector<std::uint8_t>&& rgba)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(TextureFormat::RGBA8), bytes_(std::move(rgba)),
      pixelsMade_(true) {
    // Pads a short buffer with zeros and cuts a long one, so indices within width_ and height_
    // stay inside it. pixelsMade_ is already true, which keeps MakePixels() from zeroing the
    // adopted data.
    bytes_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

void Texture::MakeZeroPixels() const {
    // Only the vector matching the format is sized; the other is left as it is.
    std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                    static_cast<std::size_t>(Channels(format_));
    if (!IsFloat(format_))
        bytes_.assign(n, 0);
    else
        floats_.assign(n, 0.0f);
    pixelsMade_ = true;
}

Texture::~Texture() { gpu::ForgetTexture(*this); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    auto t = std::make_shared<Texture>(width, height);
    // Short input leaves the remaining texels zero; extra input is dropped.
    std::size_t n = std::min(rgba.size(), t->bytes_.size());
    std::memcpy(t->bytes_.data(), rgba.data(), n);
    return t;
}

std::shared_ptr<Texture> Texture::FromImageBytes(std::span<const std::uint8_t> bytes) {
    DecodedImage image = DecodeImage(bytes);
    if (!image.ok()) {
        Log::Warning("image refused: " + image.error);
        return nullptr;
    }
    return FromDecoded(std::move(image));
}

std::shared_ptr<Texture> Texture::FromDecoded(DecodedImage&& image) {
    // A size mismatch is refused here, since the constructor would pad or cut it silently. Casting
    // width first makes the whole product size_t.
    if (!image.ok() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return nullptr;
    return std::make_shared<Texture>(image.width, image.height, std::move(image.rgba));
}

// Stays process-wide, like DetailNoise: a constant generated texture.
std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->Fill({1, 1, 1, 1});
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Texture::DetailNoise() {
    static std::shared_ptr<Texture> noise = [] {
        constexpr int kSize = 128;
        auto hash = [](int x, int y, int seed) {
            // Unsigned arithmetic wraps by definition, so the same lattice point and seed give the
            // same value each time.
            auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                     static_cast<std::uint32_t>(seed) * 2246822519u;
            h = (h ^ (h >> 13)) * 1274126177u;
            return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
        };
        std::vector<std::uint8_t> px(kSize * kSize * 4);
        for (int c = 0; c < 4; ++c) {
            // Channel 0 has 4 cells of 32 texels, channel 3 has 32 cells of 4.
            const int cells = 4 << c, step = kSize / cells;  // lattice wraps at `cells`: the tile repeats
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    int ix = x / step, iy = y / step;
                    // Position within the cell, from 0 up to but not including 1: x = 40 in
                    // channel 0 gives ix = 1 and fx = 8 / 32 = 0.25.
                    float fx = static_cast<float>(x % step) / step, fy = static_cast<float>(y % step) / step;
                    fx = Mathf::SmoothStep(fx);
                    fy = Mathf::SmoothStep(fy);
                    // In channel 0 the last cell's right corner, 4, wraps to 0, so opposite edges
                    // of the tile meet without a seam.
                    auto at = [&](int a, int b) { return hash(a % cells, b % cells, c); };
                    float v = (at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx) * (1 - fy) +
                              (at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx) * fy;
                    px[static_cast<std::size_t>((y * kSize + x) * 4 + c)] = static_cast<std::uint8_t>(v * 255.0f);
                }
        }
        auto t = std::make_shared<Texture>(kSize, kSize, std::move(px));
        t->wrap = WrapMode::Repeat;
        return t;
    }();
    return noise;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    MakePixels();
    // Reads outside the image return the nearest edge texel, whereas SetPixel ignores such
    // coordinates.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Index of the texel's first value: (2, 1) in an RGBA image 4 wide starts at (4 + 2) * 4 = 24.
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * static_cast<std::size_t>(Channels(format_));
    switch (format_) {
        case TextureFormat::RGBA8: return glm::vec4(bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]) / 255.0f;
        case TextureFormat::RGBA32F: return glm::vec4(floats_[i], floats_[i + 1], floats_[i + 2], floats_[i + 3]);
        case TextureFormat::Alpha8: return glm::vec4(1.0f, 1.0f, 1.0f, bytes_[i] / 255.0f);
        case TextureFormat::R32F: break;
    }
    return glm::vec4(floats_[i], 0.0f, 0.0f, 1.0f);
}

void Texture::SetPixel(int x, int y, glm::vec4 c) {
    // Checked before MakePixels(), so a write outside the image allocates nothing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    MakePixels();
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * static_cast<std::size_t>(Channels(format_));
    switch (format_) {
        case TextureFormat::RGBA8:
            for (int k = 0; k < 4; ++k) bytes_[i + k] = ToByte(c[k]);
            break;
        case TextureFormat::RGBA32F:
            for (int k = 0; k < 4; ++k) floats_[i + k] = c[k];
            break;
        // Single-channel formats keep one component, red here and alpha for Alpha8; the rest of
        // the colour is dropped. Float formats store values unclamped.
        case TextureFormat::R32F: floats_[i] = c.x; break;
        case TextureFormat::Alpha8: bytes_[i] = ToByte(c.w); break;
    }
}

void Texture::Fill(glm::vec4 c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    return s;
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture) {
    // The size must be read before the pointer is moved in the next statement; a null texture gets
    // a 1 x 1 rect.
    glm::vec4 r{0, 0, texture ? texture->width() : 1, texture ? texture->height() : 1};
    return Create(std::move(texture), r);
}

}  // namespace engine
