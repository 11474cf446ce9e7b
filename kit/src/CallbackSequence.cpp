/*
 * Sends each piece of work through the gate, directly on the caller's thread or, when there is a
 * queue, from the queue's thread.
 */
#include "CallbackSequence.h"

#include <algorithm>

namespace uikit {

CallbackSequence::CallbackSequence(Dispatcher* dispatcher, bool readAhead)
    : dispatcher_(dispatcher), queue_(readAhead ? std::make_unique<CallbackQueue>() : nullptr) {}

void CallbackSequence::Post(std::function<void()> work) {
    const auto call = [&] {
        // Deliver assigns the callback's answer to a value, so work that returns nothing answers a
        // 0 that is then dropped.
        work();
        return 0;
    };
    if (!queue_) {
        (void)Deliver(call, 0);
        return;
    }
    // The wrapper holds work: whatever keeps this sequence alive comes with it.
    queue_->Post([this, work = std::move(work)]() mutable {
        const auto run = [&] {
            work();
            return 0;
        };
        (void)Deliver(run, 0);
    });
}

bool CallbackSequence::Stop(std::chrono::milliseconds bound, const std::function<void()>& betweenWaits) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const bool idle = gate_.Close(bound, betweenWaits);
    if (!queue_) return idle;
    // The queue gets what the gate left of the bound: 20 ms when 480 of 500 are gone, 0 after an
    // overrun.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The queue's Stop stands left of && so that it runs even when the gate was not idle.
    return queue_->Stop(std::max(left, std::chrono::milliseconds(0)), betweenWaits) && idle;
}

}  // namespace uikit
