#include "packages/mobile_ads/ad_network.hpp"

#include <mutex>
#include <vector>

#include "engine/core/guarded.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "packages/mobile_ads/local_network.hpp"

namespace mobile_ads {
namespace {

AdNetwork* g_installed = nullptr;
long long g_last_id = 0;

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};

Queue& MainQueue() {
    static Queue q;
    return q;
}

}  // namespace

AdNetwork& AdNetwork::Current() { return g_installed ? *g_installed : LocalNetwork::Get(); }

void AdNetwork::Install(AdNetwork* network) { g_installed = network; }

long long AdNetwork::NextId() { return ++g_last_id; }

namespace MainThread {

void Post(std::function<void()> fn) {
    if (!fn) return;
    Queue& q = MainQueue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(fn));
}

void Drain() {
    // Only what was there when the drain began: a callback that posts again
    // (a failed load retried at once) waits for the next frame instead of
    // spinning here.
    std::vector<std::function<void()>> batch;
    {
        Queue& q = MainQueue();
        std::lock_guard lock(q.mutex);
        batch.swap(q.items);
    }
    for (auto& fn : batch)
        if (fn) engine::Guarded("ad event", fn);
}

std::size_t Pending() {
    Queue& q = MainQueue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

void Clear() {
    Queue& q = MainQueue();
    std::lock_guard lock(q.mutex);
    q.items.clear();
}

}  // namespace MainThread

glm::vec2 ScreenSizeInPoints() {
    glm::vec2 screen = glm::vec2(engine::Input::screenSize());
    return screen / engine::ui::Canvas::ScaleFor(screen, kReferenceResolution, kReferenceMatch);
}

int AdaptiveBannerHeight(float screenHeightPoints) {
    // A short landscape phone keeps the classic strip; tall screens and
    // tablets get the largest anchored height.
    if (screenHeightPoints <= 400.0f) return 50;
    if (screenHeightPoints <= 720.0f) return 60;
    return 90;
}

}  // namespace mobile_ads
