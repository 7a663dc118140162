#include "packages/mobile_ads/ad_network.hpp"

#include <mutex>
#include <vector>

#include "engine/core/guarded.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "packages/mobile_ads/local_network.hpp"

namespace mobile_ads {
namespace {

// Stays process-wide: an id counter (see NextId).
long long g_last_id = 0;

// A world's choice of network and its main-thread queue.
struct AdsState {
    AdNetwork* installed = nullptr;
    MainThreadQueue queue;
};

}  // namespace

AdNetwork& AdNetwork::Current() {
    AdNetwork* installed = engine::CurrentState<AdsState>().installed;
    return installed ? *installed : LocalNetwork::Current();
}

AdNetwork& AdNetwork::Of(engine::World& world) {
    AdNetwork* installed = world.State<AdsState>().installed;
    return installed ? *installed : LocalNetwork::Of(world);
}

void AdNetwork::Install(engine::World& world, AdNetwork* network) { world.State<AdsState>().installed = network; }

long long AdNetwork::NextId() { return ++g_last_id; }

MainThreadQueue& MainThreadQueue::Of(engine::World& world) { return world.State<AdsState>().queue; }

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    // Only what was there when the drain began: a callback that posts again
    // (a failed load retried at once) waits for the next frame instead of
    // spinning here.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(items_);
    }
    for (auto& fn : batch)
        if (fn) engine::Guarded("ad event", fn);
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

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
