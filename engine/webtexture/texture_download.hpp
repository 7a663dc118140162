#pragma once
// Pictures over HTTPS: a web request whose PNG or JPEG body is decoded on the
// net worker thread, reduced to the picture budget on the way, and handed over
// as a texture on the main thread. The request is done once the texture is.
//
//     auto req = engine::WebRequestTexture::Get(url);
//     req->Send();
//     co_await req->UntilDone();
//     if (auto picture = engine::WebRequestTexture::GetContent(*req)) Show(picture);
//
// An adapter module of its own: transfers know nothing of pixels, and the
// renderer needs no network to draw.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/web_request.hpp"
#include "engine/render/texture_decode.hpp"

namespace engine {

class Texture;

class DownloadHandlerTexture final : public DownloadHandler {
public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{8} << 20;
    // What a downloaded picture may cost. Refused before decoding: a header
    // claiming more than 4096 x 4096 pixels or a side over 8192. Reduced while
    // decoding to at most 2048 a side and 2048 x 1024 pixels (8 MB), more than
    // a full-screen view on a 1920 x 1080 screen needs: a 4096 x 4096 picture
    // arrives as 1366 x 1366.
    static constexpr ImageLimits kDefaultLimits{.maxSourceSide = 8192,
                                                .maxSourcePixels = std::int64_t{4096} * 4096,
                                                .maxSide = 2048,
                                                .maxPixels = std::int64_t{2048} * 1024};

    explicit DownloadHandlerTexture(std::size_t maxBytes = kDefaultMaxBytes, ImageLimits limits = kDefaultLimits);
    ~DownloadHandlerTexture() override;

    // The picture once the request succeeded; null before and otherwise.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const ImageLimits& limits() const { return limits_; }

    std::function<void()> TakeBackgroundWork() override;
    bool Complete(std::string& error) override;

private:
    // What the worker thread decodes and fills in; nothing else is shared.
    struct Decode {
        std::string body;
        ImageLimits limits;
        DecodedImage image;
    };
    ImageLimits limits_;
    std::shared_ptr<Decode> decode_;
    std::shared_ptr<Texture> texture_;
};

struct WebRequestTexture {
    // A GET whose body (at most 8 MiB, PNG or JPEG) becomes a texture.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // The picture of a successful request made by Get; null otherwise.
    static std::shared_ptr<Texture> GetContent(const WebRequest& request);
};

}  // namespace engine
