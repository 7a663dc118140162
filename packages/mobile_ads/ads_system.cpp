/*
 * Each frame, pumps the world's ad network, then drains that world's main-thread queue.
 */
#include "packages/mobile_ads/ads_system.hpp"

#include "packages/mobile_ads/ad_network.hpp"

namespace mobile_ads {

void AdsSystem::BeginFrame() {
    engine::World* w = world();
    if (!w) return;
    AdNetwork::Of(*w).Pump(w->timeState().unscaledTime);
    MainThreadQueue::Of(*w).Drain();
}

}  // namespace mobile_ads
