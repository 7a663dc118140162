#include "engine/net/web_request.hpp"

#include <exception>
#include <utility>

#include <curl/curl.h>

#include "engine/core/log.hpp"
#include "engine/net/net_settings.hpp"
#include "engine/net/net_system.hpp"

namespace engine {
namespace {

// Enough for any sane redirect chain (http -> https, CDN hops), short enough
// that a redirect loop ends quickly.
constexpr long kMaxRedirects = 4;
// All header lines of all responses of one request. Real servers send a few
// KiB; libcurl's own caps are per line.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// Every option must take: one that silently failed could widen what a transfer accepts.
class Options {
public:
    explicit Options(CURL* easy) : easy_(easy) {}
    template <class T>
    Options& Set(CURLoption option, T value) {
        if (ok_ && curl_easy_setopt(easy_, option, value) != CURLE_OK) ok_ = false;
        return *this;
    }
    bool ok() const { return ok_; }

private:
    CURL* easy_;
    bool ok_ = true;
};

}  // namespace

const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress: return "InProgress";
        case WebRequestResult::Success: return "Success";
        case WebRequestResult::ConnectionError: return "ConnectionError";
        case WebRequestResult::ProtocolError: return "ProtocolError";
        case WebRequestResult::DataProcessingError: return "DataProcessingError";
    }
    return "?";
}

// ---------------------------------------------------------------- download handlers

bool DownloadHandler::Append(const char* bytes, std::size_t count) {
    if (count > maxBytes_ - body_.size()) return false;
    try {
        body_.append(bytes, count);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- requests

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), std::make_unique<DownloadHandlerBuffer>());
}

WebRequest::WebRequest(std::string url, std::unique_ptr<DownloadHandler> handler)
    : url_(std::move(url)),
      handler_(handler ? std::move(handler) : std::make_unique<DownloadHandlerBuffer>()) {}

WebRequest::~WebRequest() { ReleaseTransfer(); }

WaitUntil WebRequest::UntilDone() const {
    return WaitUntil{[this] { return isDone(); }};
}

void WebRequest::Send() {
    if (sent_) return;
    sent_ = true;
    NetSystem* system = System<NetSystem>();
    if (!system) {
        Fail(WebRequestResult::ConnectionError, "networking is not running (no NetSystem)");
        return;
    }
    system->Start();
    CURL* easy = curl_easy_init();
    if (!easy) {
        Fail(WebRequestResult::ConnectionError, "could not create a transfer");
        return;
    }
    easy_ = easy;
    curlError_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
    curlError_[0] = '\0';

    Options o(easy);
    o.Set(CURLOPT_URL, url_.c_str())
        .Set(CURLOPT_PRIVATE, static_cast<void*>(this))
        .Set(CURLOPT_ERRORBUFFER, curlError_.get())
        // No signals: the game owns the process, and lookups run on curl's resolver thread anyway.
        .Set(CURLOPT_NOSIGNAL, 1L)
        .Set(CURLOPT_HTTPGET, 1L)
        // Only HTTPS, also wherever a redirect points.
        .Set(CURLOPT_PROTOCOLS_STR, "https")
        .Set(CURLOPT_REDIR_PROTOCOLS_STR, "https")
        .Set(CURLOPT_FOLLOWLOCATION, 1L)
        .Set(CURLOPT_MAXREDIRS, kMaxRedirects)
        // Never turned off, whatever the settings say.
        .Set(CURLOPT_SSL_VERIFYPEER, 1L)
        .Set(CURLOPT_SSL_VERIFYHOST, 2L)
        .Set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2))
        // Refuses a body announced as oversize before any of it is read; OnBody counts the rest.
        .Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(handler_->maxBytes()))
        .Set(CURLOPT_WRITEFUNCTION, &WebRequest::OnBody)
        .Set(CURLOPT_WRITEDATA, static_cast<void*>(this))
        .Set(CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader)
        .Set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    // Setting the CA file replaces only libcurl's default bundle; its default
    // directory of system roots stays in use, so the extra file adds trust.
    const std::string& extraCa = NetSettings::ExtraCaFile();
    if (!extraCa.empty()) o.Set(CURLOPT_CAINFO, extraCa.c_str());
    std::string systemDir = NetSettings::SystemCaDirectory();
    if (!systemDir.empty()) {
        o.Set(CURLOPT_CAPATH, systemDir.c_str());
    } else if (!extraCa.empty()) {
        // Stays process-wide: a log-once flag.
        static bool warned = false;
        if (!std::exchange(warned, true))
            Log::Warning("net: no system certificate directory is known; only the extra CA file is trusted");
    }
    // A server that trickles or stalls must not hold a request for ever; both
    // end it as a ConnectionError, like any failed transfer.
    const NetSettings::LowSpeedLimit slow = NetSettings::GetLowSpeedLimit();
    o.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(NetSettings::RequestTimeout() * 1000.0))
        .Set(CURLOPT_LOW_SPEED_LIMIT, slow.bytesPerSecond)
        .Set(CURLOPT_LOW_SPEED_TIME, slow.seconds);

    if (!o.ok()) {
        ReleaseTransfer();
        Fail(WebRequestResult::ConnectionError, "libcurl refused a transfer option");
        return;
    }
    if (!system->Add(*this)) {
        ReleaseTransfer();
        Fail(WebRequestResult::ConnectionError, "could not start the transfer");
    }
}

void WebRequest::Abort() {
    if (!easy_ && !background_) return;
    ReleaseTransfer();
    Fail(WebRequestResult::ConnectionError, "aborted");
}

void WebRequest::Fail(WebRequestResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
}

void WebRequest::ReleaseTransfer() {
    if (system_) system_->Remove(*this);
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    easy_ = nullptr;
    // Work not started yet is skipped; work under way ends on its own data.
    if (background_) background_->Cancel();
    background_.reset();
}

void WebRequest::Finish(int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    if (curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        responseCode_ = status;
    std::string curlMessage = curlError_ && curlError_[0] ? std::string(curlError_.get())
                                                          : std::string(curl_easy_strerror(code));
    NetSystem* system = system_;
    ReleaseTransfer();

    const std::string limit = std::to_string(handler_->maxBytes());
    if (bodyTooLarge_ || headersTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) handler_->Discard();
    if (bodyTooLarge_) {
        Fail(WebRequestResult::DataProcessingError, "response body is larger than " + limit + " bytes");
    } else if (headersTooLarge_) {
        Fail(WebRequestResult::DataProcessingError,
             "response headers are larger than " + std::to_string(kMaxHeaderBytes) + " bytes");
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        Fail(WebRequestResult::DataProcessingError,
             "response body is announced larger than " + limit + " bytes");
    } else if (code != CURLE_OK) {
        Fail(WebRequestResult::ConnectionError, curlMessage);
    } else if (responseCode_ >= 400) {
        Fail(WebRequestResult::ProtocolError, "HTTP status " + std::to_string(responseCode_));
    } else {
        std::function<void()> work;
        try {
            work = handler_->TakeBackgroundWork();
        } catch (const std::exception& e) {
            Fail(WebRequestResult::DataProcessingError, e.what());
            return;
        }
        // Finish runs inside a system's Poll, so the system is there to run the work.
        if (work && system) {
            background_ = system->worker().Post(std::move(work));
            system->AwaitBackground(*this);
            return;
        }
        CompleteBody();
    }
}

void WebRequest::CompleteBody() {
    background_.reset();
    std::string why;
    bool ok = false;
    try {
        ok = handler_->Complete(why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (ok)
        result_ = WebRequestResult::Success;
    else
        Fail(WebRequestResult::DataProcessingError, why.empty() ? "the body could not be used" : why);
}

// Called by libcurl inside NetSystem::Poll. Returning less than given aborts the transfer.
std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    std::size_t n = size * count;
    if (!r->handler_->Append(data, n)) {
        r->bodyTooLarge_ = true;
        return 0;
    }
    return n;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    std::size_t n = size * count;
    r->headerBytes_ += n;
    if (r->headerBytes_ > kMaxHeaderBytes) {
        r->headersTooLarge_ = true;
        return 0;
    }
    // The blank line ends a response's headers; its status is known from here on.
    if (n <= 2 && n > 0 && (data[0] == '\r' || data[0] == '\n')) {
        long status = 0;
        if (curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
            r->responseCode_ = status;
    }
    return n;
}

}  // namespace engine
