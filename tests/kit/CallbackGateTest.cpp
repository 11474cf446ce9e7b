// The door between the kit's threads and the program's handler: after Close
// has returned, nothing reaches the handler, even from a thread that was
// stuck in a callback past the bound. Run under AddressSanitizer natively,
// the handler is freed right after Close: any later touch of it is a report.

#include "CallbackGate.h"

#include "kit/Signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kittest::Signal;
using uikit::CallbackGate;

struct Handler {
    int calls = 0;
    void OnSomething() { ++calls; }
};

TEST(CallbackGate, AStuckCallbackIsCutOffFromTheHandlerItWouldCallNext) {
    auto handler = std::make_unique<Handler>();
    CallbackGate gate;
    Signal entered, release, afterStuck;
    bool laterCallRan = true;
    Handler* raw = handler.get();
    std::thread kit([&] {
        (void)gate.Pass([&] {
            raw->OnSomething();
            entered.Set();
            // Stuck in the program's code, past the bound the destructor gives it.
            (void)release.WaitFor(10s);
        });
        // What the kit's thread does next (OnEnded, say) must not reach the freed handler.
        laterCallRan = gate.Pass([&] { raw->OnSomething(); });
        afterStuck.Set();
    });
    ASSERT_TRUE(entered.WaitFor(10s));

    EXPECT_FALSE(gate.Close(50ms)) << "the stuck callback still runs past the bound";
    handler.reset();
    release.Set();
    ASSERT_TRUE(afterStuck.WaitFor(10s));
    kit.join();
    EXPECT_FALSE(laterCallRan);
}

TEST(CallbackGate, CloseWaitsForARunningCallbackThatEndsWithinTheBound) {
    CallbackGate gate;
    Signal entered, waiting;
    bool finished = false;
    std::thread kit([&] {
        (void)gate.Pass([&] {
            entered.Set();
            // Ends only once Close is waiting for it, however slow the machine.
            finished = waiting.WaitFor(10s);
        });
    });
    ASSERT_TRUE(entered.WaitFor(10s));
    EXPECT_TRUE(gate.Close(20s, [&] { waiting.Set(); }));
    EXPECT_TRUE(finished) << "Close returned while the callback still ran";
    kit.join();
    EXPECT_FALSE(gate.IsOpen());
}

TEST(CallbackGate, CloseFromInsideACallbackDoesNotWaitForItself) {
    CallbackGate gate;
    bool closedWhileInside = true;
    const auto started = std::chrono::steady_clock::now();
    (void)gate.Pass([&] {
        const CallbackGate::Scope inside(gate);
        closedWhileInside = gate.Close(30s);
    });
    EXPECT_FALSE(closedWhileInside);
    // A hang guard only: waiting for itself would take the whole bound.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_FALSE(gate.Pass([] {}));
}

TEST(CallbackGate, BetweenWaitsRunsWhileACallbackHoldsTheGate) {
    // A dispatcher on the closing thread must be able to hand the kit's thread back.
    CallbackGate gate;
    Signal entered, served;
    std::thread kit([&] {
        (void)gate.Pass([&] {
            entered.Set();
            (void)served.WaitFor(10s);
        });
    });
    ASSERT_TRUE(entered.WaitFor(10s));
    EXPECT_TRUE(gate.Close(10s, [&] { served.Set(); }));
    kit.join();
}

TEST(CallbackGate, InsideCallbackIsTrueOnlyWithinAScope) {
    CallbackGate gate;
    EXPECT_FALSE(CallbackGate::InsideCallback());
    bool inside = false;
    (void)gate.Pass([&] {
        const CallbackGate::Scope scope(gate);
        inside = CallbackGate::InsideCallback();
    });
    EXPECT_TRUE(inside);
    EXPECT_FALSE(CallbackGate::InsideCallback());
}

}  // namespace
