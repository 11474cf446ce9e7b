#pragma once
// A one-shot signal between a test's threads, with a bounded wait.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kittest {

// A one-shot signal.
class Signal {
public:
    void Set() {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool WaitFor(std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, bound, [&] { return set_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace kittest
