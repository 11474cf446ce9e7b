#pragma once
// The door between the kit's threads and the program's handler. Every
// callback passes through it; closing it lets no new callback through and
// waits, within a bound, for the one that is running. After Close has
// returned, nothing reaches the handler any more, even from a thread that
// was still stuck in a callback past the bound.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace uikit {

class CallbackGate {
public:
    // Runs work unless the gate is closed; false when it did not run.
    template <typename Work>
    bool Pass(Work&& work) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            if (closed_) return false;
            ++running_;
        }
        const Leave leave{*this};
        work();
        return true;
    }

    // Whether callbacks may still run: checked again on the thread that runs
    // the handler's code, since a dispatcher runs it later than Pass began.
    bool IsOpen() const;

    // Marks the handler's code running on this thread.
    class Scope {
    public:
        explicit Scope(const CallbackGate& gate) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const CallbackGate* previous_;
    };
    // Whether this thread is running the handler's code of any gate.
    static bool InsideCallback() noexcept;

    // Closes the gate and waits at most bound for the passes still running,
    // calling betweenWaits every few milliseconds (a thread that must keep
    // serving something while it waits). From inside a callback of this gate
    // it does not wait: that callback can only end after Close returns. True
    // when no pass runs any more.
    bool Close(std::chrono::milliseconds bound, const std::function<void()>& betweenWaits = {});

private:
    struct Leave {
        CallbackGate& gate;
        ~Leave();
    };

    mutable std::mutex lock_;
    std::condition_variable idle_;
    bool closed_ = false;
    int running_ = 0;
};

}  // namespace uikit
