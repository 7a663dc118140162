/*
 * Turns a finished download body into a texture in two steps that share one heap block.
 * TakeBackgroundWork moves the body into the block and returns a job that decodes it; Complete
 * takes the block back and builds the texture or fills in the error. The job must have ended
 * before Complete runs, since the block carries no lock.
 */
#include "engine/webtexture/texture_download.hpp"

#include <span>
#include <utility>

#include "engine/render/texture.hpp"

namespace engine {

DownloadHandlerTexture::DownloadHandlerTexture(std::size_t maxBytes, ImageLimits limits)
    : DownloadHandler(maxBytes), limits_(limits) {}

DownloadHandlerTexture::~DownloadHandlerTexture() = default;

std::function<void()> DownloadHandlerTexture::TakeBackgroundWork() {
    decode_ = std::make_shared<Decode>();
    // The swap hands the bytes over without a copy.
    decode_->body.swap(body());
    decode_->limits = limits_;
    return [d = decode_] {
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(d->body.data()), d->body.size());
        d->image = DecodeImage(bytes, d->limits);
        // Swapping with a temporary frees the compressed bytes at once, where clear() could keep
        // their capacity.
        std::string().swap(d->body);
    };
}

bool DownloadHandlerTexture::Complete(std::string& error) {
    std::shared_ptr<Decode> d = std::move(decode_);
    if (!d || !d->image.ok()) {
        error = "the body is not a PNG or JPEG image within the limits";
        if (d && !d->image.error.empty()) error += ": " + d->image.error;
        return false;
    }
    // Takes the decoded pixels over: nothing is copied on the main thread.
    texture_ = Texture::FromDecoded(std::move(d->image));
    return texture_ != nullptr;
}

std::shared_ptr<WebRequest> WebRequestTexture::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), std::make_unique<DownloadHandlerTexture>());
}

std::shared_ptr<Texture> WebRequestTexture::GetContent(const WebRequest& request) {
    if (request.result() != WebRequestResult::Success) return nullptr;
    auto* handler = dynamic_cast<const DownloadHandlerTexture*>(&request.downloadHandler());
    return handler ? handler->texture() : nullptr;
}

}  // namespace engine
