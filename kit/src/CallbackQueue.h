#pragma once
// The thread that runs the program's callbacks when the kit answers reports
// at once (Options::reportAnswer): the kit's thread hands it every callback
// in the order of the calls, and waits only for those whose answer the
// callback gives. So the callbacks still run one at a time, in order, and a
// call the kit waits for runs after every report before it.

#include <chrono>
#include <functional>
#include <memory>

namespace uikit {

class CallbackQueue {
public:
    // Starts the thread; throws std::system_error when it cannot.
    CallbackQueue();
    // Stops the queue if Stop has not; a thread still running is left to end on its own.
    ~CallbackQueue();
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    // Runs work after everything queued before it, and returns at once.
    void Post(std::function<void()> work);
    // Runs work after everything queued before it, and returns once it has
    // run; false when the queue stopped first (work did not run).
    bool Run(std::function<void()> work);
    // Runs no more work (what is queued is dropped, waiting Runs return) and
    // waits at most bound for the thread, calling betweenWaits every few
    // milliseconds. True when the thread has ended.
    bool Stop(std::chrono::milliseconds bound, const std::function<void()>& betweenWaits = {});

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace uikit
