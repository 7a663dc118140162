#include "engine/render/texture_decode.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace engine {
namespace {

bool IsPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

int CeilDiv(std::int64_t a, std::int64_t b) { return static_cast<int>((a + b - 1) / b); }

// Checks the size a header claims, before anything is allocated for it.
bool WithinSourceLimits(std::int64_t w, std::int64_t h, const ImageLimits& limits, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "the picture has no pixels";
        return false;
    }
    if (w > limits.maxSourceSide || h > limits.maxSourceSide || w * h > limits.maxSourcePixels) {
        error = "the picture claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, over the limit of " +
                std::to_string(limits.maxSourcePixels) + " pixels or " + std::to_string(limits.maxSourceSide) +
                " a side";
        return false;
    }
    return true;
}

// Takes the source rows top first and averages each k x k block into one
// output pixel, weighting colour by alpha so that transparent pixels lend the
// average no colour. Writes the output rows bottom first.
class Reducer {
public:
    bool Begin(int w, int h, int k, DecodedImage& out) {
        srcW_ = w;
        srcH_ = h;
        k_ = k;
        out_ = &out;
        out.width = CeilDiv(w, k);
        out.height = CeilDiv(h, k);
        try {
            out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
            if (k > 1) sums_.assign(static_cast<std::size_t>(out.width) * kSums, 0);
        } catch (const std::bad_alloc&) {
            out.error = "out of memory for the picture";
            return false;
        }
        return true;
    }

    void AddRow(const std::uint8_t* rgba) {
        if (y_ >= srcH_) return;
        const int outRow = out_->height - 1 - y_ / k_;
        std::uint8_t* dst = out_->rgba.data() + static_cast<std::size_t>(outRow) * static_cast<std::size_t>(out_->width) * 4;
        if (k_ == 1) {
            std::memcpy(dst, rgba, static_cast<std::size_t>(srcW_) * 4);
            ++y_;
            return;
        }
        for (int x = 0; x < srcW_; ++x) {
            const std::uint8_t* p = rgba + static_cast<std::size_t>(x) * 4;
            std::uint64_t* s = &sums_[static_cast<std::size_t>(x / k_) * kSums];
            const std::uint64_t a = p[3];
            s[0] += p[0] * a;
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += a;
            s[4] += p[0];
            s[5] += p[1];
            s[6] += p[2];
        }
        ++y_;
        if (y_ % k_ == 0 || y_ == srcH_) Flush(dst);
    }

private:
    static constexpr std::size_t kSums = 7;  // r*a, g*a, b*a, a, r, g, b

    void Flush(std::uint8_t* dst) {
        const std::uint64_t rows = static_cast<std::uint64_t>((y_ - 1) % k_ + 1);
        for (int ox = 0; ox < out_->width; ++ox) {
            std::uint64_t* s = &sums_[static_cast<std::size_t>(ox) * kSums];
            const std::uint64_t cols = static_cast<std::uint64_t>(std::min(k_, srcW_ - ox * k_));
            const std::uint64_t n = rows * cols;
            std::uint8_t* d = dst + static_cast<std::size_t>(ox) * 4;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(s[3] > 0 ? (s[c] + s[3] / 2) / s[3] : (s[4 + c] + n / 2) / n);
            d[3] = static_cast<std::uint8_t>((s[3] + n / 2) / n);
            std::fill(s, s + kSums, 0);
        }
    }

    int srcW_ = 0, srcH_ = 0, k_ = 1, y_ = 0;
    DecodedImage* out_ = nullptr;
    std::vector<std::uint64_t> sums_;
};

// What a decode works with. The caller owns every object with a destructor;
// the functions that run under setjmp hold only plain values, so a longjmp
// out of the C library skips no destructor.
struct Job {
    std::span<const std::uint8_t> bytes;
    const ImageLimits* limits = nullptr;
    DecodedImage* out = nullptr;
    Reducer* reducer = nullptr;
    std::vector<std::uint8_t>* row = nullptr;    // one source row
    std::vector<std::uint8_t>* whole = nullptr;  // the whole source, for interlaced PNGs only
    std::size_t pos = 0;
    char message[JMSG_LENGTH_MAX > 256 ? JMSG_LENGTH_MAX : 256] = {};
    bool truncated = false;
};

// Sizes the output and the row buffers for rows of w x h reduced by k; false
// (with the reason in out->error) when out of memory.
bool Start(Job& job, std::int64_t w, std::int64_t h, int k, bool wholeSource) {
    if (!job.reducer->Begin(static_cast<int>(w), static_cast<int>(h), k, *job.out)) return false;
    try {
        job.row->assign(static_cast<std::size_t>(w) * 4, 0);
        if (wholeSource) job.whole->assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    } catch (const std::bad_alloc&) {
        job.out->error = "out of memory for the picture";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- PNG (libpng)

void PngRead(png_structp png, png_bytep into, png_size_t count) {
    auto* job = static_cast<Job*>(png_get_io_ptr(png));
    if (count > job->bytes.size() - job->pos) {
        job->truncated = true;
        png_error(png, "the PNG ends early");
    }
    std::memcpy(into, job->bytes.data() + job->pos, count);
    job->pos += count;
}

void PngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<Job*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// 0: decoded; 1: libpng failed (job.message says why); 2: refused (out->error says why).
int DecodePngRows(Job& job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(job.message, sizeof job.message, "out of memory");
        return 1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 1;
    }
    png_set_read_fn(png, &job, PngRead);
    // Reads the chunks before the pixel data; nothing is allocated for rows yet.
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // Every kind of PNG becomes 8-bit RGBA: palettes and low bit depths expand,
    // transparency chunks become alpha, 16-bit channels drop their low byte.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) {
        std::snprintf(job.message, sizeof job.message, "unexpected PNG pixel layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return 1;
    }
    if (!WithinSourceLimits(w, h, *job.limits, job.out->error)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 2;
    }
    job.out->sourceWidth = static_cast<int>(w);
    job.out->sourceHeight = static_cast<int>(h);
    if (!Start(job, w, h, ImageReduction(static_cast<int>(w), static_cast<int>(h), *job.limits), passes > 1)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 2;
    }
    if (passes == 1) {
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, job.row->data(), nullptr);
            job.reducer->AddRow(job.row->data());
        }
    } else {
        // Interlaced rows arrive in seven passes over the whole picture; only
        // the whole source can collect them.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < h; ++y)
                png_read_row(png, job.whole->data() + static_cast<std::size_t>(y) * w * 4, nullptr);
        for (png_uint_32 y = 0; y < h; ++y) job.reducer->AddRow(job.whole->data() + static_cast<std::size_t>(y) * w * 4);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

// ---------------------------------------------------------------- JPEG (libjpeg-turbo)

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    Job* job;
};

void JpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->job->message);
    std::longjmp(err->jump, 1);
}

// Warnings pass, except the one that says the data ended early: libjpeg would
// fill the rest of the picture with grey.
void JpegMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) err->job->truncated = true;
}

int DecodeJpegRows(Job& job) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    err.job = &job;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!WithinSourceLimits(cinfo.image_width, cinfo.image_height, *job.limits, job.out->error)) {
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        job.out->error = "CMYK JPEGs are not taken";
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    job.out->sourceWidth = static_cast<int>(cinfo.image_width);
    job.out->sourceHeight = static_cast<int>(cinfo.image_height);
    // libjpeg reduces by 1/2, 1/4 or 1/8 inside its inverse transform, far
    // cheaper than decoding in full; the reducer does the rest of the factor,
    // so a JPEG ends up the size a PNG of the same picture would.
    const int k = ImageReduction(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), *job.limits);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    while (cinfo.scale_denom < 8 && k % (static_cast<int>(cinfo.scale_denom) * 2) == 0) cinfo.scale_denom *= 2;
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (!Start(job, cinfo.output_width, cinfo.output_height, k / static_cast<int>(cinfo.scale_denom), false)) {
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    while (cinfo.output_scanline < cinfo.output_height && !job.truncated) {
        JSAMPROW row = job.row->data();
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        job.reducer->AddRow(job.row->data());
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);
    if (!complete) job.truncated = true;
    return 0;
}

}  // namespace

int ImageReduction(int w, int h, const ImageLimits& limits) {
    const int longest = std::max(w, h);
    for (int k = 1; k < longest; ++k) {
        std::int64_t ow = CeilDiv(w, k), oh = CeilDiv(h, k);
        if (ow <= limits.maxSide && oh <= limits.maxSide && ow * oh <= limits.maxPixels) return k;
    }
    return std::max(1, longest);
}

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    DecodedImage out;
    const bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes)) {
        out.error = "the bytes are neither PNG nor JPEG";
        return out;
    }
    Reducer reducer;
    std::vector<std::uint8_t> row, whole;
    Job job;
    job.bytes = bytes;
    job.limits = &limits;
    job.out = &out;
    job.reducer = &reducer;
    job.row = &row;
    job.whole = &whole;
    const int status = png ? DecodePngRows(job) : DecodeJpegRows(job);
    if (status == 0 && job.truncated) out.error = png ? "the PNG ends early" : "the JPEG ends early";
    if (status == 1) out.error = std::string(png ? "PNG" : "JPEG") + " could not be decoded: " + job.message;
    if (!out.error.empty()) {
        out.width = out.height = 0;
        std::vector<std::uint8_t>().swap(out.rgba);
    }
    return out;
}

}  // namespace engine
