#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/world.hpp"

namespace engine {

class WebRequest;

// Runs every WebRequest's transfer: one non-blocking libcurl step per frame,
// at the start of the frame, so requests that finish are done before this
// frame's updates and routines look at them. Works headless; needs no window.
//
// The newest NetSystem alive is the one requests are sent on. Destroying it
// aborts every transfer still running at once (done, ConnectionError), so a
// stalled server can never hold up quitting.
class NetSystem final : public WorldSystem {
public:
    NetSystem();
    ~NetSystem() override;
    NetSystem(const NetSystem&) = delete;
    NetSystem& operator=(const NetSystem&) = delete;

    static NetSystem* Current();
    // Host names are looked up off the main thread (libcurl's threaded
    // resolver). Without it a lookup could stall a frame; the constructor
    // logs a warning in that case.
    static bool AsyncDnsAvailable();

    void BeginFrame() override { Poll(); }
    // One step of every running transfer, then completion of those that ended.
    void Poll();
    std::size_t runningCount() const { return running_.size(); }

private:
    friend class WebRequest;
    bool Add(WebRequest& request);
    void Remove(WebRequest& request);

    void* multi_ = nullptr;
    std::vector<WebRequest*> running_;
    NetSystem* previous_ = nullptr;
};

}  // namespace engine
