/*
 * Drives libcurl's multi interface from the frame loop. Add puts a request in running_, Poll
 * advances the transfers, and WebRequest::Finish either settles an ended one or parks it in
 * completing_ until its worker job is done. Both lists hold plain pointers and own nothing: a
 * request leaves through Remove, which its ReleaseTransfer also calls on destruction. Start has to
 * come before Add because it creates multi_.
 */
#include "engine/net/net_system.hpp"

#include <algorithm>
#include <string>

#include <curl/curl.h>

#include "engine/core/log.hpp"
#include "engine/net/web_request.hpp"

namespace engine {
namespace {

bool GlobalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

}  // namespace

NetSystem::NetSystem() = default;

void NetSystem::Start() {
    if (started_) return;
    // Set before the setup is tried, so a failed setup is not repeated; Add then returns false for
    // each request.
    started_ = true;
    if (!GlobalInit()) Log::Error("net: libcurl could not be initialised");
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("net: libcurl could not create a transfer set; requests will fail");
    if (!AsyncDnsAvailable())
        Log::Warning("net: libcurl resolves host names synchronously; a slow lookup will stall frames");
}

NetSystem::~NetSystem() {
    // Quitting must not wait for any server.
    for (auto* list : {&running_, &completing_})
        while (!list->empty()) {
            // ReleaseTransfer calls Remove, which erases r from its list; that is what ends this
            // loop.
            WebRequest* r = list->back();
            r->ReleaseTransfer();
            r->Fail(WebRequestResult::ConnectionError, "aborted: networking shut down");
        }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool NetSystem::AsyncDnsAvailable() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
}

bool NetSystem::Add(WebRequest& request) {
    if (!multi_) return false;
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_)) != CURLM_OK)
        return false;
    // Set only once libcurl has taken the handle, so after a refusal ReleaseTransfer skips Remove
    // and just frees the handle.
    request.system_ = this;
    running_.push_back(&request);
    return true;
}

void NetSystem::AwaitBackground(WebRequest& request) {
    // Finish has already released the transfer, which cleared system_; without it Abort could not
    // take the request out of completing_.
    request.system_ = this;
    completing_.push_back(&request);
}

void NetSystem::Remove(WebRequest& request) {
    if (request.system_ != this) return;
    // easy_ is null while a request waits for background work.
    if (request.easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
    request.system_ = nullptr;
    std::erase(running_, &request);
    std::erase(completing_, &request);
}

void NetSystem::Poll() {
    // Transfers go first, so a body whose job ends quickly can complete within the same Poll.
    if (!running_.empty()) StepTransfers();
    if (!completing_.empty()) CompleteBackgroundWork();
}

void NetSystem::StepTransfers() {
    auto* multi = static_cast<CURLM*>(multi_);
    int stillRunning = 0;
    // Non-blocking: does what the sockets allow right now and returns.
    CURLMcode mc = curl_multi_perform(multi, &stillRunning);
    if (mc != CURLM_OK) Log::Warning(std::string("net: transfer step failed: ") + curl_multi_strerror(mc));

    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message dies with its handle; take what is needed first.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        auto* request = reinterpret_cast<WebRequest*>(owner);
        if (request) request->Finish(code);
    }
}

void NetSystem::CompleteBackgroundWork() {
    // Collected first, since Remove erases from completing_ and would invalidate the loop over it.
    std::vector<WebRequest*> ready;
    for (WebRequest* r : completing_)
        if (r->background_->done()) ready.push_back(r);
    for (WebRequest* r : ready) {
        Remove(*r);
        r->CompleteBody();
    }
}

}  // namespace engine
