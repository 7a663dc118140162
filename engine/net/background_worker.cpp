#include "engine/net/background_worker.hpp"

namespace engine {

BackgroundWorker::~BackgroundWorker() {
    std::deque<Entry> skipped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        skipped.swap(queue_);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (Entry& e : skipped) e.ticket->done_.store(true, std::memory_order_release);
}

std::shared_ptr<BackgroundWorker::Ticket> BackgroundWorker::Post(std::function<void()> job) {
    auto ticket = std::make_shared<Ticket>();
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ticket->done_.store(true, std::memory_order_release);
            return ticket;
        }
        queue_.push_back({std::move(job), ticket});
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
    return ticket;
}

std::thread::id BackgroundWorker::threadId() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id();
}

void BackgroundWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Entry e = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        if (!e.ticket->cancelled_.load(std::memory_order_relaxed)) {
            // The log belongs to the main thread: a job reports its own
            // failures through what it writes, and one that throws just ends.
            try {
                e.job();
            } catch (...) {
            }
        }
        // What the job holds goes here, not on the poster's thread.
        e.job = nullptr;
        e.ticket->done_.store(true, std::memory_order_release);
        e.ticket.reset();
        lock.lock();
    }
}

}  // namespace engine
