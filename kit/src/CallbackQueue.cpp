#include "CallbackQueue.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace uikit {

// Held by the thread as well, so a thread left running past Stop's bound
// never touches freed memory.
struct CallbackQueue::Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> work;
    // Counts of the work queued, started and done; work runs in queue order,
    // so the n-th queued is the n-th started.
    std::uint64_t queued = 0;
    std::uint64_t started = 0;
    std::uint64_t done = 0;
    bool stopping = false;
    bool ended = false;
    std::thread thread;

    void Serve() {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return stopping || !work.empty(); });
            if (stopping) break;
            std::function<void()> next = std::move(work.front());
            work.pop_front();
            ++started;
            guard.unlock();
            try {
                next();
            } catch (...) {
            }
            // Let go of what the work held before the lock is taken again: it
            // may be the last owner of the queue's own owner.
            next = nullptr;
            guard.lock();
            ++done;
            changed.notify_all();
        }
        ended = true;
        changed.notify_all();
    }
};

CallbackQueue::CallbackQueue() : shared_(std::make_shared<Shared>()) {
    shared_->thread = std::thread([shared = shared_] { shared->Serve(); });
}

CallbackQueue::~CallbackQueue() {
    // Without a Stop (a session that never started) the thread is told to end, not waited for.
    if (!Stop(std::chrono::milliseconds(0)) && shared_->thread.joinable()) shared_->thread.detach();
}

void CallbackQueue::Post(std::function<void()> work) {
    const std::lock_guard<std::mutex> guard(shared_->lock);
    if (shared_->stopping) return;
    shared_->work.push_back(std::move(work));
    ++shared_->queued;
    shared_->changed.notify_all();
}

bool CallbackQueue::Run(std::function<void()> work) {
    std::unique_lock<std::mutex> guard(shared_->lock);
    if (shared_->stopping) return false;
    shared_->work.push_back(std::move(work));
    const std::uint64_t ticket = ++shared_->queued;
    shared_->changed.notify_all();
    // Once started, the work is waited for even when the queue stops: it uses the caller's data.
    shared_->changed.wait(guard, [&] {
        return shared_->done >= ticket || (shared_->stopping && shared_->started < ticket);
    });
    return shared_->done >= ticket;
}

bool CallbackQueue::Stop(std::chrono::milliseconds bound, const std::function<void()>& betweenWaits) {
    constexpr auto kPause = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::deque<std::function<void()>> dropped;
    std::unique_lock<std::mutex> guard(shared_->lock);
    shared_->stopping = true;
    dropped.swap(shared_->work);
    shared_->changed.notify_all();
    // What the dropped work held goes without the lock.
    guard.unlock();
    dropped.clear();
    guard.lock();
    while (!shared_->ended && std::chrono::steady_clock::now() < deadline) {
        shared_->changed.wait_for(guard, kPause);
        if (betweenWaits) {
            guard.unlock();
            betweenWaits();
            guard.lock();
        }
    }
    if (!shared_->ended) return false;
    guard.unlock();
    if (shared_->thread.joinable()) shared_->thread.join();
    return true;
}

}  // namespace uikit
