#include "engine/render/texture.hpp"

#include <algorithm>
#include <cstring>

#include <stb/stb_image.h>

#include "engine/core/log.hpp"
#include "engine/render/gpu.hpp"

namespace engine {
namespace {

// Decoding an image a server sent must not be able to allocate without bound.
constexpr long long kMaxDecodePixels = 4096LL * 4096LL;

bool IsPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (format_ == TextureFormat::RGBA8)
        bytes_.assign(n, 0);
    else
        floats_.assign(n, 0.0f);
}

Texture::~Texture() { gpu::ForgetTexture(*this); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    auto t = std::make_shared<Texture>(width, height);
    std::size_t n = std::min(rgba.size(), t->bytes_.size());
    std::memcpy(t->bytes_.data(), rgba.data(), n);
    return t;
}

std::shared_ptr<Texture> Texture::FromImageBytes(std::span<const std::uint8_t> bytes) {
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        Log::Warning("image is neither PNG nor JPEG");
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, comp = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(data, len, &w, &h, &comp) || w <= 0 || h <= 0 ||
        static_cast<long long>(w) * h > kMaxDecodePixels) {
        Log::Warning("image refused: unreadable header or too many pixels");
        return nullptr;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) {
        Log::Warning(std::string("image could not be decoded: ") + stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    // Images arrive top row first; textures keep the bottom row first.
    std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(t->bytes_.data() + static_cast<std::size_t>(h - 1 - y) * row, pixels + y * row, row);
    stbi_image_free(pixels);
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->Fill({1, 1, 1, 1});
        return t;
    }();
    return white;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    if (format_ == TextureFormat::RGBA8)
        return glm::vec4(bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]) / 255.0f;
    return glm::vec4(floats_[i], floats_[i + 1], floats_[i + 2], floats_[i + 3]);
}

void Texture::SetPixel(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    if (format_ == TextureFormat::RGBA8) {
        for (int k = 0; k < 4; ++k) bytes_[i + k] = ToByte(c[k]);
    } else {
        for (int k = 0; k < 4; ++k) floats_[i + k] = c[k];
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
    glm::vec4 r{0, 0, texture ? texture->width() : 1, texture ? texture->height() : 1};
    return Create(std::move(texture), r);
}

}  // namespace engine
