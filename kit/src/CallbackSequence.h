#pragma once
// The one sequence in which the kit calls the program's code. Every callback
// of the handler, and the call trace, passes through it: one at a time, in
// the order of the installer's calls, each after the one before it has
// returned, on one thread of the kit's for the whole session, or, with a
// dispatcher, on the thread that runs its work. Answering reports early
// changes when a report is answered, not where or in which order its
// callback runs: the reader then runs ahead and hands the callbacks on to a
// thread of the sequence's own.
//
// Stop lets nothing of the program's start any more. What was running when
// its bound passed (one callback in the sequence, and a function the reader
// runs beside it) finishes on its own, and then nothing of the program's is
// called again: no handler, no dispatcher, no function of its options.

#include "CallbackGate.h"
#include "CallbackQueue.h"
#include "uikit/Handler.h"

#include <chrono>
#include <functional>
#include <memory>

namespace uikit {

class CallbackSequence {
public:
    // readAhead: the thread that hands the callbacks on reads on while they
    // run, so the sequence runs them on a thread of its own (throws
    // std::system_error when it cannot start). Otherwise they run on the
    // thread that hands them on. dispatcher may be null; not owned.
    CallbackSequence(Dispatcher* dispatcher, bool readAhead);
    CallbackSequence(const CallbackSequence&) = delete;
    CallbackSequence& operator=(const CallbackSequence&) = delete;

    // Runs callback in the sequence, after everything handed on before it,
    // and waits for its answer: fallback when it throws or the sequence has
    // stopped. Without a dispatcher or read-ahead it runs here, with no
    // std::function made for it: a message costs no allocation.
    template <typename Value, typename Callback>
    Value Run(Callback callback, Value fallback) {
        if (!queue_) return Deliver(callback, fallback);
        Value answer = fallback;
        (void)queue_->Run([&] { answer = Deliver(callback, fallback); });
        return answer;
    }

    // Hands work on to run after everything handed on before it and returns
    // at once (without read-ahead it has run by then). work holds what keeps
    // this sequence alive (the session's state): it may run after its caller
    // has gone. What it holds is let go of on the sequence's thread, or by
    // Stop when it is dropped.
    void Post(std::function<void()> work);

    // Runs work beside the sequence, on this thread: for the program's
    // function that answers reports while a callback runs. Like a callback
    // it no longer starts once Stop has begun. False when it did not run.
    template <typename Work>
    bool Beside(Work&& work) {
        return gate_.Pass([&] {
            const CallbackGate::Scope inside(gate_);
            work();
        });
    }

    // Lets nothing of the program's start any more and waits at most bound
    // for what runs, calling betweenWaits every few milliseconds (a thread
    // that must keep serving a dispatcher meanwhile). True when nothing of the
    // program's runs any more.
    bool Stop(std::chrono::milliseconds bound, const std::function<void()>& betweenWaits = {});

    // Whether this thread is running the program's code for the kit.
    static bool InsideCallback() noexcept { return CallbackGate::InsideCallback(); }

private:
    // Through the gate, on the dispatcher's thread when there is one: a
    // callback that throws, or that the gate no longer lets through, answers
    // fallback.
    template <typename Callback, typename Value>
    Value Deliver(Callback& callback, Value fallback) {
        Value answer = fallback;
        const auto work = [&] {
            // Checked again where it runs: a dispatcher runs it later than Pass began.
            if (!gate_.IsOpen()) return;
            const CallbackGate::Scope inside(gate_);
            try {
                answer = callback();
            } catch (...) {
                answer = fallback;
            }
        };
        (void)gate_.Pass([&] {
            try {
                if (dispatcher_)
                    dispatcher_->Run(std::function<void()>(work));
                else
                    work();
            } catch (...) {
                answer = fallback;
            }
        });
        return answer;
    }

    Dispatcher* const dispatcher_;
    CallbackGate gate_;
    // Only with read-ahead: the sequence's own thread.
    std::unique_ptr<CallbackQueue> queue_;
};

}  // namespace uikit
