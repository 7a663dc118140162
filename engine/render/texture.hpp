#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {

// R32F is one float channel; it samples as (r, 0, 0, 1), and GetPixel reads it so.
// Alpha8 is one byte of coverage a texel; it samples as white with that alpha
// (1, 1, 1, a), and GetPixel reads and SetPixel writes it so: a quarter of
// RGBA8's memory for masks such as a font's glyph atlas.
enum class TextureFormat { RGBA8, RGBA32F, R32F, Alpha8 };
// Values held per texel on the CPU side.
constexpr int Channels(TextureFormat f) {
    return f == TextureFormat::R32F || f == TextureFormat::Alpha8 ? 1 : 4;
}
constexpr bool IsFloat(TextureFormat f) { return f == TextureFormat::RGBA32F || f == TextureFormat::R32F; }
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// An image the renderer can sample. Pixels live on the CPU side (so headless
// runs and tests can read them); the renderer uploads them when a GPU exists,
// after Apply(). Render textures are drawn into on the GPU and read back on
// request (see render_texture.hpp); their CPU pixels are made on first use.
struct DecodedImage;

class Texture : public Object {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    // Takes over RGBA8 pixels laid out as bytes() (width*height*4 bytes, rows
    // from the bottom), without copying them.
    Texture(int width, int height, std::vector<std::uint8_t>&& rgba);
    ~Texture() override;  // frees the GPU copy too

    // RGBA8 pixels, width*height*4 bytes, rows from the bottom: pixel (0, 0)
    // is the bottom-left corner and uv (0, 0) samples it.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const std::uint8_t> rgba);
    // PNG or JPEG bytes (stored bottom row first, like every texture); nullptr
    // with a logged warning for anything else or for an image over the default
    // ImageLimits (texture_decode.hpp). Decodes on the calling thread.
    static std::shared_ptr<Texture> FromImageBytes(std::span<const std::uint8_t> bytes);
    // The pixels of a successful decode, taken over without a copy; nullptr when it failed.
    static std::shared_ptr<Texture> FromDecoded(DecodedImage&& image);
    static std::shared_ptr<Texture> White();
    // Tileable value noise for breaking up tiled surfaces up close (ground,
    // water): 128 texels a side, repeating, one scale per channel (r coarsest,
    // 4 cells across; g 8, b 16, a 32), each 0..1 about 0.5. Made on first use.
    static std::shared_ptr<Texture> DetailNoise();

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;

    glm::vec4 GetPixel(int x, int y) const;  // colour in 0..1 (float formats: as stored)
    void SetPixel(int x, int y, glm::vec4 colour);
    void Fill(glm::vec4 colour);
    // Marks the CPU pixels as changed; the renderer uploads them before next use.
    void Apply() { ++version_; }

    const std::vector<std::uint8_t>& bytes() const { return MakePixels(), bytes_; }  // RGBA8: four a texel; Alpha8: one
    // RGBA32F: four floats a texel; R32F: one.
    const std::vector<float>& floats() const { return MakePixels(), floats_; }
    std::vector<std::uint8_t>& mutableBytes() { return MakePixels(), bytes_; }
    std::vector<float>& mutableFloats() { return MakePixels(), floats_; }
    std::uint64_t version() const { return version_; }
    // False while a render texture has never needed its CPU pixels: the GPU
    // copy is then made cleared, and no CPU memory is spent on it.
    bool hasPixels() const { return pixelsMade_; }

    // Renderer bookkeeping: the GPU copy and the version it holds. Mutable:
    // drawing a const texture may upload it.
    mutable unsigned glName = 0;
    mutable std::uint64_t glVersion = 0;
    mutable bool glMipmapped = false;
    // Times the GPU drew into it (a render target): content no version tells of.
    mutable std::uint64_t gpuDraws = 0;

protected:
    struct PixelsOnFirstUse {};
    Texture(int width, int height, TextureFormat format, PixelsOnFirstUse);

private:
    // Zeroed pixels, made when first read or written. Mutable: making them
    // does not change the picture (all zero, as the GPU copy starts).
    void MakePixels() const {
        if (!pixelsMade_) MakeZeroPixels();
    }
    void MakeZeroPixels() const;

    int width_;
    int height_;
    TextureFormat format_;
    mutable std::vector<std::uint8_t> bytes_;
    mutable std::vector<float> floats_;
    mutable bool pixelsMade_ = false;
    std::uint64_t version_ = 1;
};

// A rectangle of a texture with a pivot, in texture pixels (origin bottom-left).
struct Sprite {
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0, 0, 0, 0};  // x, y, width, height
    glm::vec2 pivot{0.5f, 0.5f};  // 0..1 within rect
    // Left, bottom, right, top edges in texture pixels that a sliced image
    // keeps unstretched (its corners); the middle stretches.
    glm::vec4 border{0, 0, 0, 0};

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, glm::vec4 rect,
                                          glm::vec2 pivot = {0.5f, 0.5f});
    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture);
};

}  // namespace engine
