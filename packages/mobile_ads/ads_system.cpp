#include "packages/mobile_ads/ads_system.hpp"

#include "packages/mobile_ads/ad_network.hpp"

namespace mobile_ads {

void AdsSystem::BeginFrame() {
    double now = world() ? world()->timeState().unscaledTime : 0.0;
    AdNetwork::Current().Pump(now);
    MainThread::Drain();
}

}  // namespace mobile_ads
