#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/net/background_worker.hpp"

namespace engine {

class WebRequest;

// Runs every WebRequest's transfer: one non-blocking libcurl step per frame,
// at the start of the frame, so requests that finish are done before this
// frame's updates and routines look at them. A body whose use takes long
// (decoding a picture) is used on the system's worker thread; its request is
// done in the first frame after that ends. Works headless; needs no window.
//
// Requests are sent on the current world's NetSystem (the one added last if
// there are several: World::System). Destroying it aborts every transfer
// still running at once (done, ConnectionError), so a stalled server can never
// hold up quitting.
class NetSystem final : public WorldSystem {
public:
    NetSystem();
    ~NetSystem() override;
    NetSystem(const NetSystem&) = delete;
    NetSystem& operator=(const NetSystem&) = delete;

    // Host names are looked up off the main thread (libcurl's threaded
    // resolver). Without it a lookup could stall a frame; the constructor
    // logs a warning in that case.
    static bool AsyncDnsAvailable();

    void BeginFrame() override { Poll(); }
    // One step of every running transfer, then completion of those that ended
    // and of those whose background work ended.
    void Poll();
    // Requests sent and not done yet: transferring, or using their body on the worker.
    std::size_t runningCount() const { return running_.size() + completing_.size(); }
    // The thread that decodes what requests received.
    BackgroundWorker& worker() { return worker_; }

private:
    friend class WebRequest;
    // libcurl (and the TLS library under it) is set up at the first request,
    // not when the system is made: a session that sends nothing never pays
    // for its pages. On the main thread, before any other libcurl call.
    void Start();
    bool Add(WebRequest& request);
    void AwaitBackground(WebRequest& request);
    // Takes the request off this system, whatever stage it is in.
    void Remove(WebRequest& request);
    void StepTransfers();
    void CompleteBackgroundWork();

    bool started_ = false;
    void* multi_ = nullptr;
    std::vector<WebRequest*> running_;
    std::vector<WebRequest*> completing_;  // waiting for their background work
    BackgroundWorker worker_;
};

}  // namespace engine
