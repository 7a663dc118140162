#pragma once
// HTTPS GET requests that game code starts and then polls or awaits from a
// timed routine:
//
//     auto req = engine::WebRequest::Get(url);
//     req->Send();
//     co_await req->UntilDone();
//     if (req->result() == engine::WebRequestResult::Success) Use(req->text());
//
// Transfers advance only inside NetSystem::BeginFrame, on the main thread, and
// never block it. Whoever holds the last reference to a request owns it:
// releasing it mid-transfer aborts the transfer and frees its connection;
// releasing it while its body is used on the worker thread drops the result.
// Pictures: see WebRequestTexture (engine/webtexture/texture_download.hpp).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/routine.hpp"
#include "engine/net/background_worker.hpp"

namespace engine {

class NetSystem;

enum class WebRequestResult {
    InProgress,           // not sent yet, or still running
    Success,
    ConnectionError,      // no connection, TLS or certificate failure, refused protocol or redirect,
                          // over the time or low-speed limit (NetSettings), aborted
    ProtocolError,        // the server answered with an HTTP status of 400 or more
    DataProcessingError,  // the body broke a size limit or could not be decoded
};
const char* WebRequestResultName(WebRequestResult result);

// Collects a response body, refusing to hold more than a fixed number of bytes,
// and turns it into what the request was for once it has arrived.
class DownloadHandler {
public:
    explicit DownloadHandler(std::size_t maxBytes) : maxBytes_(maxBytes) {}
    virtual ~DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    // The body as received (bytes, not checked for any encoding).
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    std::size_t maxBytes() const { return maxBytes_; }

    // Engine use, while the transfer runs: false, keeping nothing more, once
    // the body would grow past the limit.
    bool Append(const char* bytes, std::size_t count);
    // Engine use, once the whole body arrived with a success status: work that
    // must not hold up a frame (decoding a picture), taken before Complete and
    // run on the NetSystem's worker thread. It must own what it uses (move the
    // body into it): the handler may be gone by the time it runs. Empty: none.
    virtual std::function<void()> TakeBackgroundWork() { return {}; }
    // Engine use, on the main thread, once the whole body arrived with a
    // success status and any background work ended: false and a reason when
    // the body is unusable.
    virtual bool Complete(std::string& /*error*/) { return true; }
    // Engine use: a refused body is of no use to anyone; frees it.
    void Discard() { std::string().swap(body_); }

protected:
    std::string& body() { return body_; }

private:
    std::size_t maxBytes_;
    std::string body_;
};

// Keeps the body as text. Feeds are small; anything bigger is not one.
class DownloadHandlerBuffer final : public DownloadHandler {
public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 20;
    explicit DownloadHandlerBuffer(std::size_t maxBytes = kDefaultMaxBytes) : DownloadHandler(maxBytes) {}
};

class WebRequest {
public:
    // A GET whose body is kept as text (at most 1 MiB).
    static std::shared_ptr<WebRequest> Get(std::string url);

    // For other limits or handlers; Get covers the usual case.
    WebRequest(std::string url, std::unique_ptr<DownloadHandler> handler);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer on the current NetSystem; it makes progress from the
    // next frame on. A second call does nothing. Without a NetSystem the
    // request is done at once with a ConnectionError.
    void Send();
    // Stops a running transfer: done, ConnectionError, "aborted".
    void Abort();

    const std::string& url() const { return url_; }
    bool sent() const { return sent_; }
    // A server that never finishes leaves this false until the time limit or
    // the low-speed limit of NetSettings ends the request, or it is aborted or
    // released. A body used on the worker thread is done once that ends.
    bool isDone() const { return result_ != WebRequestResult::InProgress; }
    WebRequestResult result() const { return result_; }
    // The HTTP status of the last response (after redirects); known as soon as
    // its headers arrive, 0 before that.
    long responseCode() const { return responseCode_; }
    // Why the request failed, for logs; empty on success.
    const std::string& error() const { return error_; }

    // For timed routines: co_await request->UntilDone(). The request must stay
    // alive while the routine waits (keep its shared_ptr in the routine).
    // Prefer this to a WaitUntil whose lambda captures the shared_ptr: g++ 12
    // destroys such a capture twice inside co_await.
    WaitUntil UntilDone() const;

    DownloadHandler& downloadHandler() const { return *handler_; }
    const std::string& text() const { return handler_->text(); }

private:
    friend class NetSystem;

    void Finish(int curlCode);
    // The main-thread end of a successful transfer: the handler's Complete.
    void CompleteBody();
    void Fail(WebRequestResult result, std::string error);
    void ReleaseTransfer();
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    std::string url_;
    std::unique_ptr<DownloadHandler> handler_;
    WebRequestResult result_ = WebRequestResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    bool sent_ = false;

    // The running transfer: a libcurl easy handle registered with system_.
    void* easy_ = nullptr;
    NetSystem* system_ = nullptr;
    std::unique_ptr<char[]> curlError_;
    std::size_t headerBytes_ = 0;
    bool bodyTooLarge_ = false;
    bool headersTooLarge_ = false;
    // The body's background work, while it runs.
    std::shared_ptr<BackgroundWorker::Ticket> background_;
};

}  // namespace engine
