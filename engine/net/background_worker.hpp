#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

// One thread for work that must not hold up a frame (decoding a downloaded
// picture). Jobs run one at a time in the order posted, so however many
// pictures arrive at once, only one is being decoded. The thread starts with
// the first job; the destructor lets the job in progress end, skips the rest
// and joins it.
class BackgroundWorker {
public:
    // How a posted job stands. The poster reads done() on its own thread:
    // once it is true, everything the job wrote is visible there.
    class Ticket {
    public:
        bool done() const { return done_.load(std::memory_order_acquire); }
        // A job cancelled before it started is skipped (and counts as done).
        void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }

    private:
        friend class BackgroundWorker;
        std::atomic<bool> done_{false};
        std::atomic<bool> cancelled_{false};
    };

    BackgroundWorker() = default;
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // The job may use only what it owns (captures by value): whoever posted it
    // may be gone by the time it runs. It must not log (the log is the main
    // thread's); it reports a failure through what it writes. It is destroyed
    // on the worker thread before its ticket reads done.
    std::shared_ptr<Ticket> Post(std::function<void()> job);
    // The worker thread's id; a default id before the first job.
    std::thread::id threadId() const;

private:
    struct Entry {
        std::function<void()> job;
        std::shared_ptr<Ticket> ticket;
    };
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
