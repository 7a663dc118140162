#pragma once
// PNG and JPEG bytes to RGBA8 pixels, safe on bytes from anywhere and on any
// thread (it touches nothing shared). Pixels stream out of the decoder row by
// row and are reduced on the way when the picture is over its budget, so a
// picture never costs more memory than its reduced size plus a few rows.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What a decode may cost. A picture whose header claims more than the source
// limits is refused before any pixel is decoded: a small body can claim a
// huge picture. One within them but over the output budget is reduced by the
// smallest whole factor that brings it within (averaging each factor x factor
// block), keeping its aspect.
struct ImageLimits {
    int maxSourceSide = 8192;
    std::int64_t maxSourcePixels = std::int64_t{4096} * 4096;
    int maxSide = 8192;
    std::int64_t maxPixels = std::int64_t{4096} * 4096;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, rows from the bottom like a Texture's.
    std::vector<std::uint8_t> rgba;
    // The size the header gave, before any reduction.
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::string error;  // why the bytes were refused; empty on success

    bool ok() const { return error.empty() && width > 0 && height > 0; }
};

// The whole factor a sourceWidth x sourceHeight picture is reduced by to fit
// the output budget of limits (1: kept as it is).
int ImageReduction(int sourceWidth, int sourceHeight, const ImageLimits& limits);

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

}  // namespace engine
