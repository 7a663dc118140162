/*
 * Simulates an ad network in memory. Requests are recorded and their outcome is decided at once,
 * but the answers are posted to a timed queue. Pump, called once per frame, runs the events that
 * are due, grants a reward whose count-down has ended, forgets ads nobody holds and refreshes the
 * overlay. At most one full-screen ad is up at a time, held in showing_, while banners live in a
 * list searched by id. Changes to what is on screen go into that state first and reach the widgets
 * through SyncOverlay.
 */
#include "packages/mobile_ads/local_network.hpp"

#include <algorithm>

#include "engine/core/guarded.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "packages/mobile_ads/ad_overlay.hpp"

namespace mobile_ads {
namespace {

// Frame times add up in floating point; a due time a hair past the frame's
// time is still due in that frame.
constexpr double kTimeEpsilon = 1e-9;

bool PaysReward(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

// What a test impression earns, so the paid event carries something to log.
AdValue TestValue(AdFormat f) {
    AdValue v;
    // Amounts are in millionths of a currency unit, so 20000 is 0.02 and 10000 is 0.01.
    v.valueMicros = PaysReward(f) ? 20000 : 10000;
    v.precision = 1;  // estimated
    return v;
}

}  // namespace

// Compares with FormatName itself, so the accepted words cannot drift from the printed ones. The
// match is exact, and an unknown name gives nullopt.
std::optional<AdFormat> ParseFormat(std::string_view name) {
    for (AdFormat f :
         {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::Banner})
        if (name == FormatName(f)) return f;
    return std::nullopt;
}

const char* BannerStateName(BannerState state) {
    switch (state) {
        case BannerState::None: return "none";
        case BannerState::Hidden: return "hidden";
        case BannerState::Shown: return "shown";
    }
    return "?";
}

namespace {

// A world's test network, made when first asked for and gone with the world.
struct LocalNetworkSlot {
    std::unique_ptr<LocalNetwork> network;
};

// The world pointer matters only on the first call for a slot; later calls return the network
// already there.
LocalNetwork& Made(LocalNetworkSlot& slot, engine::World* world) {
    if (!slot.network) slot.network = std::make_unique<LocalNetwork>(world);
    return *slot.network;
}

}  // namespace

LocalNetwork& LocalNetwork::Current() {
    return Made(engine::CurrentState<LocalNetworkSlot>(), engine::World::Current());
}

LocalNetwork& LocalNetwork::Of(engine::World& world) { return Made(world.State<LocalNetworkSlot>(), &world); }

LocalNetwork::LocalNetwork(engine::World* world) : world_(world) {
    // The array starts out all false, which would mean no fill, so every format is switched on
    // here.
    fill_.fill(true);
    // The Close button and a tap on the card run the same methods a test calls, so both routes
    // raise the same events.
    overlay_ = std::make_unique<AdOverlay>(world, [this] { CloseShownAd(); }, [this] { ClickShownAd(); });
}

// Defined here, where AdOverlay is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
LocalNetwork::~LocalNetwork() = default;

// ---------------------------------------------------------------- behaviour

void LocalNetwork::SetFill(bool fill) { fill_.fill(fill); }
void LocalNetwork::SetFill(AdFormat format, bool fill) { fill_[Index(format)] = fill; }
bool LocalNetwork::fill(AdFormat format) const { return fill_[Index(format)]; }
void LocalNetwork::SetLatency(double seconds) { latency_ = std::max(0.0, seconds); }
void LocalNetwork::SetInitLatency(double seconds) { init_latency_ = std::max(0.0, seconds); }
void LocalNetwork::SetRewardSeconds(double seconds) { reward_seconds_ = std::max(0.0, seconds); }
void LocalNetwork::SetFlakiness(double probability) { flakiness_ = std::clamp(probability, 0.0, 1.0); }
// Replaces any count still pending, and zero or less cancels it. FailNextShow, by contrast, adds
// one failure per call.
void LocalNetwork::FailNextLoads(AdFormat format, int count) {
    fail_loads_[Index(format)] = std::max(0, count);
}
void LocalNetwork::FailNextShow(AdFormat format) { ++fail_shows_[Index(format)]; }

// Each mode sets both fill and flakiness, so nothing of an earlier mode lingers. Latencies and the
// counts of forced failures are left alone.
bool LocalNetwork::ApplyMode(std::string_view mode) {
    if (mode == "fill") {
        SetFill(true);
        SetFlakiness(0.0);
    } else if (mode == "nofill") {
        SetFill(false);
        SetFlakiness(0.0);
    } else if (mode == "flaky") {
        SetFill(true);
        SetFlakiness(0.5);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the queue

double LocalNetwork::Now() const {
    // Between frames of a headless run this is the last frame's time; inside
    // a frame, that frame's.
    return world_ ? world_->RealTimeNow() : last_pump_;
}

// The rising sequence number keeps events with the same due time in posting order. A load posted
// at 10.0 with a delay of 0.5 is due at 10.5.
void LocalNetwork::Post(double delay, std::function<void()> fn) {
    events_.push_back({Now() + delay, ++seq_, std::move(fn)});
}

void LocalNetwork::Pump(double realTime) {
    // Set before anything else, since the reward check and the count-down below are measured
    // against this time.
    last_pump_ = realTime;
    // What is due now, in the order it was meant to happen; what the
    // callbacks queue waits for the next frame, even with no latency.
    std::vector<Event> due;
    // Moves the events that must wait to the front and the due ones to the tail, which is then
    // taken out of the queue. Callbacks can therefore post new events without disturbing the loop
    // that runs them.
    auto split = std::stable_partition(events_.begin(), events_.end(),
                                       [&](const Event& e) { return e.due > realTime + kTimeEpsilon; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(events_.end()));
    events_.erase(split, events_.end());
    // Due time comes first and posting order breaks ties: an event due at 1.5 with number 9 runs
    // before one due at 2.0 with number 7.
    std::stable_sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& e : due)
        if (e.run) engine::Guarded("ad event", e.run);
    GrantDueReward();
    // The list holds weak references, so an ad whose last owner let go leaves only a dead entry to
    // clear out.
    std::erase_if(ads_, [](const auto& p) { return p.second.expired(); });
    // Runs every frame to move the count-down on, and to build widgets that an earlier call was
    // not able to.
    SyncOverlay(true);
}

void LocalNetwork::PostAdEvent(const std::shared_ptr<FullScreenAd>& ad,
                              std::function<void(FullScreenAd&)> raise) {
    // The event holds the ad: a game that drops its last reference while the
    // ad is up still hears it close.
    Post(0.0, [ad, raise = std::move(raise)] {
        // Checked on delivery, not when posted, so an ad destroyed in between stays silent.
        if (ad && !ad->destroyed()) raise(*ad);
    });
}

// ---------------------------------------------------------------- SDK

void LocalNetwork::SetRequestConfiguration(const RequestConfiguration& config) { config_ = config; }

void LocalNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    ++initialize_calls_;
    // Once initialised, a repeat call still answers through the queue, only without the delay.
    // Calls made before that each wait the full latency, and each gets its own answer.
    Post(initialized_ ? 0.0 : init_latency_, [this, onComplete = std::move(onComplete)] {
        initialized_ = true;
        if (onComplete) onComplete(InitializationStatus{true});
    });
}

void LocalNetwork::Record(AdFormat format, const std::string& unit, const AdRequest& request) {
    ++loads_[Index(format)];
    // The configuration is stored by value, so a later change to it does not alter what earlier
    // requests report.
    requests_.push_back({format, unit, request.extras, config_, Now()});
}

// Call this once per load, because it uses up a forced failure and may draw a random number.
// Forced failures come first, then flakiness, then fill: after FailNextLoads(format, 2) two loads
// fail with a network error whatever the fill, and the third is judged normally.
std::optional<AdError> LocalNetwork::DecideLoad(AdFormat format) {
    int& failing = fail_loads_[Index(format)];
    if (failing > 0) {
        --failing;
        return AdError{ErrorCode::NetworkError, "Test network: load failed on purpose."};
    }
    // Drawn only while flaky, so a seeded run that never asks for flakiness
    // leaves the generator to the game.
    if (flakiness_ > 0.0 && engine::Random::value() < flakiness_)
        return AdError{ErrorCode::NetworkError, "Test network: the connection dropped."};
    if (!fill_[Index(format)]) return AdError{ErrorCode::NoFill, "Test network: no fill."};
    return std::nullopt;
}

void LocalNetwork::LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                                 MakeAd make, LoadDone done) {
    Record(format, adUnitId, request);
    // Settled when the request is made, so changing the fill while the answer is on its way has no
    // effect on this load.
    std::optional<AdError> error = DecideLoad(format);
    Post(latency_, [this, error, make = std::move(make), done = std::move(done)] {
        if (error) {
            if (done) done(nullptr, error);
            return;
        }
        std::shared_ptr<FullScreenAd> ad = make ? make(NextId()) : nullptr;
        // Only a weak reference is kept: the receiver of the ad owns it, and the network does not
        // keep an unused ad alive.
        if (ad) ads_.push_back({ad->id(), ad});
        if (done) done(std::move(ad), std::nullopt);
    });
}

void LocalNetwork::ShowFullScreen(FullScreenAd& ad, std::function<void(const Reward&)> onReward) {
    if (ad.destroyed()) return;  // a destroyed ad raises nothing
    std::shared_ptr<FullScreenAd> held;
    // Turns the plain reference into a shared one, which the queued events and showing_ need to
    // keep the ad alive.
    for (auto& [id, weak] : ads_)
        if (id == ad.id()) held = weak.lock();
    if (!held || held.get() != &ad) {
        engine::Log::Warning("test network: asked to show an ad it did not load");
        return;
    }
    AdFormat f = ad.format();
    // The order of these checks matters. An ad refused because another is up is not marked as
    // shown and can be tried again later, and neither early refusal uses up a forced failure.
    if (WasShown(ad)) return PostShowFailure(held, ErrorCode::AdAlreadyUsed, "The ad has already been shown.");
    if (showing_) return PostShowFailure(held, ErrorCode::AnotherAdShowing, "Another ad is showing.");
    if (fail_shows_[Index(f)] > 0) {
        --fail_shows_[Index(f)];
        MarkShown(ad);  // spent, as a real show that failed would be
        return PostShowFailure(held, ErrorCode::Internal, "Test network: show failed on purpose.");
    }

    MarkShown(ad);
    // Counted only here, after the refusals, so failed shows do not appear in ShowCount.
    ++shows_[Index(f)];
    // From here until TakeDown the network owns a share of the ad, so it stays alive on screen
    // even if the game lets go of it.
    showing_ = Showing{held, std::move(onReward), Now(), false};
    // Opened, impression and paid are posted one after another and reach the game in that order
    // from a later Pump, not inside this call.
    PostAdEvent(held, [](FullScreenAd& a) {
        // The handler is copied before it runs, so it may replace or clear the ad's own member
        // while running. The other handlers are called the same way.
        if (auto cb = a.OnAdFullScreenContentOpened) cb();
    });
    PostAdEvent(held, [](FullScreenAd& a) {
        if (auto cb = a.OnAdImpressionRecorded) cb();
    });
    PostAdEvent(held, [f](FullScreenAd& a) {
        if (auto cb = a.OnAdPaid) cb(TestValue(f));
    });
    SyncOverlay(true);
}

// The caller learns of a failed show through the queue, like any other ad event, and not from
// ShowFullScreen itself.
void LocalNetwork::PostShowFailure(const std::shared_ptr<FullScreenAd>& ad, int code, std::string message) {
    AdError error{code, std::move(message)};
    PostAdEvent(ad, [error](FullScreenAd& a) {
        if (auto cb = a.OnAdFullScreenContentFailed) cb(error);
    });
}

void LocalNetwork::DestroyFullScreen(FullScreenAd& ad) {
    // Off the screen without a word: a destroyed ad raises nothing, closed included.
    if (showing_ && showing_->ad.get() == &ad) TakeDown();
    std::erase_if(ads_, [&](const auto& p) { return p.first == ad.id(); });
}

// ---------------------------------------------------------------- the player

void LocalNetwork::TakeDown() {
    // Cleared before the sync, which reads it to decide whether the card stays up. Taking an ad
    // away needs no new widgets, hence the false.
    showing_.reset();
    SyncOverlay(false);
}

void LocalNetwork::PostReward(const Showing& s) {
    // Copied out because the caller closes the ad right afterwards, which discards the Showing
    // this came from.
    auto onReward = s.onReward;
    PostAdEvent(s.ad, [onReward](FullScreenAd&) {
        if (onReward) onReward(Reward{});
    });
}

void LocalNetwork::GrantDueReward() {
    if (!showing_ || showing_->rewardGranted || !PaysReward(showing_->ad->format())) return;
    // An ad opened at 10.0 with a 5 second count-down is rewarded by the first Pump at 15.0 or
    // later, give or take the epsilon.
    if (last_pump_ + kTimeEpsilon < showing_->openedAt + reward_seconds_) return;
    // Set before the handler runs, so the reward is granted once whatever the handler does.
    showing_->rewardGranted = true;
    // Already between frames: granted here, not a frame later.
    auto ad = showing_->ad;
    // The ad and the handler are local copies because the handler may close or destroy the ad,
    // which empties showing_ during the call.
    auto onReward = showing_->onReward;
    if (!ad->destroyed() && onReward) engine::Guarded("reward", [&] { onReward(Reward{}); });
}

// The screen is cleared at once, while the closed event waits for the next Pump. With showing_
// empty, GrantDueReward finds nothing to grant, so closing a rewarded ad early forfeits its
// reward.
bool LocalNetwork::CloseShownAd() {
    if (!showing_) return false;
    auto ad = showing_->ad;
    TakeDown();
    PostAdEvent(ad, [](FullScreenAd& a) {
        if (auto cb = a.OnAdFullScreenContentClosed) cb();
    });
    return true;
}

// Does not wait for the count-down. The reward is posted before the closed event, so the game
// hears them in that order; if it was granted already, the ad simply closes.
bool LocalNetwork::WatchShownAd() {
    if (!showing_) return false;
    if (PaysReward(showing_->ad->format()) && !showing_->rewardGranted) {
        showing_->rewardGranted = true;
        PostReward(*showing_);
    }
    return CloseShownAd();
}

// A click leaves the ad on screen and may be repeated, each one raising its own event.
bool LocalNetwork::ClickShownAd() {
    if (!showing_) return false;
    PostAdEvent(showing_->ad, [](FullScreenAd& a) {
        if (auto cb = a.OnAdClicked) cb();
    });
    return true;
}

std::optional<AdFormat> LocalNetwork::ShowingFormat() const {
    if (!showing_) return std::nullopt;
    return showing_->ad->format();
}

const FullScreenAd* LocalNetwork::ShowingAd() const { return showing_ ? showing_->ad.get() : nullptr; }

// Measured from the last Pump, so the value holds still within a frame. Opened at 10.0 with 5
// seconds to run, a Pump at 12.3 leaves 2.7; opened at 10.01 during the frame begun at 10.0, the
// 5.01 is cut to 5.
std::optional<double> LocalNetwork::RewardSecondsLeft() const {
    if (!showing_ || !PaysReward(showing_->ad->format())) return std::nullopt;
    if (showing_->rewardGranted) return 0.0;
    // Clamped: with a real clock the show can be stamped a hair after the frame began.
    return std::clamp(showing_->openedAt + reward_seconds_ - last_pump_, 0.0, reward_seconds_);
}

// Speaks only of the ad now up, so it turns false again once that ad closes.
bool LocalNetwork::rewardGranted() const { return showing_ && showing_->rewardGranted; }

// ---------------------------------------------------------------- records

int LocalNetwork::LoadCount(AdFormat format) const { return loads_[Index(format)]; }
int LocalNetwork::ShowCount(AdFormat format) const { return shows_[Index(format)]; }

// Searches from the newest request back and returns a copy. Requests whose load failed count too.
std::optional<RecordedRequest> LocalNetwork::LastRequest(AdFormat format) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->format == format) return *it;
    return std::nullopt;
}

// ---------------------------------------------------------------- banners

LocalNetwork::BannerRecord* LocalNetwork::FindBanner(long long id) {
    // The pointer leads into the vector, so it must not be kept across CreateBanner, which may
    // move the records.
    for (auto& b : banners_)
        if (b.info.id == id) return &b;
    return nullptr;
}

const LocalNetwork::BannerRecord* LocalNetwork::FindBanner(long long id) const {
    for (auto& b : banners_)
        if (b.info.id == id) return &b;
    return nullptr;
}

void LocalNetwork::CreateBanner(BannerView& view) {
    BannerRecord r;
    r.info.id = view.id();
    r.info.adUnitId = view.adUnitId();
    r.info.size = view.size();
    r.info.position = view.position();
    r.view = &view;
    // Records are added and not removed, which keeps indices stable. A new one is neither shown
    // nor loaded.
    banners_.push_back(std::move(r));
}

void LocalNetwork::LoadBanner(BannerView& view, const AdRequest& request) {
    BannerRecord* r = FindBanner(view.id());
    if (!r || r->info.destroyed) return;
    Record(AdFormat::Banner, r->info.adUnitId, request);
    std::optional<AdError> error = DecideLoad(AdFormat::Banner);
    // The answer carries the id rather than a pointer: by the time it runs, the record may have
    // moved or the view may be gone, so it looks the banner up afresh.
    long long id = view.id();
    Post(latency_, [this, id, error] {
        BannerRecord* b = FindBanner(id);
        if (!b || b->info.destroyed || !b->view) return;
        BannerView* v = b->view;
        if (error) {
            // A failed refresh keeps what the banner already shows.
            if (auto cb = v->OnBannerAdLoadFailed) cb(*error);
            return;
        }
        // State and widgets are updated before the handler is told, so a handler that asks whether
        // the banner is visible gets the new answer.
        b->info.loaded = true;
        SyncOverlay(true);
        if (auto cb = v->OnBannerAdLoaded) cb();
    });
}

void LocalNetwork::ShowBanner(long long id) {
    BannerRecord* b = FindBanner(id);
    if (!b || b->info.destroyed) return;
    // Remembered even with nothing loaded; the banner then appears as soon as a load succeeds.
    b->info.shown = true;
    SyncOverlay(true);
}

void LocalNetwork::HideBanner(long long id) {
    BannerRecord* b = FindBanner(id);
    if (!b || b->info.destroyed) return;
    // The loaded flag stays, so showing the banner again needs no new load.
    b->info.shown = false;
    SyncOverlay(false);
}

void LocalNetwork::DestroyBanner(long long id) {
    BannerRecord* b = FindBanner(id);
    if (!b || b->info.destroyed) return;
    // The record remains as a marker with its flags cleared, so later calls with this id do
    // nothing.
    b->info.destroyed = true;
    b->info.shown = false;
    b->info.loaded = false;
    b->view = nullptr;  // destroyed views hear nothing more
    SyncOverlay(false);
}

// Also cuts the link to the view object, so no late answer can reach it. An id that is unknown or
// already destroyed does no harm.
void LocalNetwork::ForgetBanner(long long id) {
    BannerRecord* b = FindBanner(id);
    if (!b) return;
    if (!b->info.destroyed) DestroyBanner(id);
    b->view = nullptr;
}

bool LocalNetwork::BannerVisible(long long id) const {
    const BannerRecord* b = FindBanner(id);
    return b && !b->info.destroyed && b->info.shown && b->info.loaded;
}

bool LocalNetwork::BannerLoaded(long long id) const {
    const BannerRecord* b = FindBanner(id);
    return b && !b->info.destroyed && b->info.loaded;
}

bool LocalNetwork::BannerDestroyed(long long id) const {
    const BannerRecord* b = FindBanner(id);
    // An id that was never created counts as destroyed.
    return !b || b->info.destroyed;
}

std::optional<BannerInfo> LocalNetwork::Banner(int index) const {
    if (index < 0 || index >= BannerCount()) return std::nullopt;
    return banners_[static_cast<std::size_t>(index)].info;
}

mobile_ads::BannerState LocalNetwork::BannerState(int index) const {
    auto b = Banner(index);
    if (!b || b->destroyed) return mobile_ads::BannerState::None;
    return BannerVisible(b->id) ? mobile_ads::BannerState::Shown : mobile_ads::BannerState::Hidden;
}

mobile_ads::BannerState LocalNetwork::BannerState(const std::string& adUnitId) const {
    // The newest view decides alone: if it has been destroyed the answer is None, even when an
    // older view with the same unit id is still on screen.
    for (int i = BannerCount() - 1; i >= 0; --i)
        if (banners_[static_cast<std::size_t>(i)].info.adUnitId == adUnitId) return BannerState(i);
    return mobile_ads::BannerState::None;
}

// ---------------------------------------------------------------- overlay

void LocalNetwork::SyncOverlay(bool mayBuild) {
    AdOverlay::State s;
    if (showing_) {
        s.showing = showing_->ad->format();
        s.adUnitId = showing_->ad->adUnitId();
        s.rewardSecondsLeft = RewardSecondsLeft();
        s.rewardGranted = showing_->rewardGranted;
    }
    // These pointers into banners_ are good only for this call; the overlay keeps ids, not
    // pointers.
    for (auto& b : banners_)
        if (BannerVisible(b.info.id)) s.visibleBanners.push_back(&b.info);
    overlay_->Sync(s, mayBuild);
}

}  // namespace mobile_ads
