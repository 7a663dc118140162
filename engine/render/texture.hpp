#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {

enum class TextureFormat { RGBA8, RGBA32F };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// An image the renderer can sample. Pixels live on the CPU side (so headless
// runs and tests can read them); the renderer uploads them when a GPU exists,
// after Apply(). Render textures are drawn into on the GPU and read back on
// request (see render_texture.hpp).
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

    glm::vec4 GetPixel(int x, int y) const;  // colour in 0..1 (RGBA32F: as stored)
    void SetPixel(int x, int y, glm::vec4 colour);
    void Fill(glm::vec4 colour);
    // Marks the CPU pixels as changed; the renderer uploads them before next use.
    void Apply() { ++version_; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }   // RGBA8
    const std::vector<float>& floats() const { return floats_; }        // RGBA32F
    std::vector<std::uint8_t>& mutableBytes() { return bytes_; }
    std::vector<float>& mutableFloats() { return floats_; }
    std::uint64_t version() const { return version_; }

    // Renderer bookkeeping: the GPU copy and the version it holds. Mutable:
    // drawing a const texture may upload it.
    mutable unsigned glName = 0;
    mutable std::uint64_t glVersion = 0;
    mutable bool glMipmapped = false;

private:
    int width_;
    int height_;
    TextureFormat format_;
    std::vector<std::uint8_t> bytes_;
    std::vector<float> floats_;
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
