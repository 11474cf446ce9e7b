/*
 * Counts running callbacks so that a closing thread can wait for them. closed_ and running_ are
 * shared under lock_. A thread-local gate pointer shows Close when waiting would block on its own
 * caller.
 */
#include "CallbackGate.h"

namespace uikit {
namespace {

thread_local const CallbackGate* current = nullptr;

constexpr std::chrono::milliseconds kWaitStep{10};

}  // namespace

CallbackGate::Scope::Scope(const CallbackGate& gate) noexcept : previous_(current) { current = &gate; }
CallbackGate::Scope::~Scope() { current = previous_; }

bool CallbackGate::InsideCallback() noexcept { return current != nullptr; }

bool CallbackGate::IsOpen() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return !closed_;
}

CallbackGate::Leave::~Leave() {
    {
        const std::lock_guard<std::mutex> guard(gate.lock_);
        --gate.running_;
    }
    gate.idle_.notify_all();
}

bool CallbackGate::Close(std::chrono::milliseconds bound, const std::function<void()>& betweenWaits) {
    std::unique_lock<std::mutex> guard(lock_);
    closed_ = true;
    if (current == this) return running_ == 0;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (running_ > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // Sleeps at most 10 ms, or less near the deadline: with 4 ms left it waits 4.
        idle_.wait_for(guard, std::min<std::chrono::steady_clock::duration>(kWaitStep, deadline - now));
        if (betweenWaits && running_ > 0) {
            // lock_ is released here so that a finishing pass can still lower running_.
            guard.unlock();
            betweenWaits();
            guard.lock();
        }
    }
    return true;
}

}  // namespace uikit
