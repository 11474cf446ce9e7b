// The one sequence in which the kit calls the program's code, natively under
// AddressSanitizer: callbacks handed on by the reader run one at a time in
// its order, and after a stop whose bound a stuck callback outlived, only
// that callback finishes: the program's handler and dispatcher are freed
// right after the stop, so any later touch of them is a report.

#include "CallbackSequence.h"

#include "kit/Signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kittest::Signal;
using uikit::CallbackSequence;

// What the program's objects did, kept outside them so that it can be read after they are gone.
struct Seen {
    std::atomic<int> calls{0};
    std::atomic<int> dispatched{0};
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::mutex lock;
    std::vector<int> order;
};

struct Handler {
    explicit Handler(Seen& s) : seen(s) {}
    Seen& seen;
    int OnCall(int number) {
        if (seen.running++ != 0) seen.overlapped = true;
        ++seen.calls;
        {
            const std::lock_guard<std::mutex> guard(seen.lock);
            seen.order.push_back(number);
        }
        std::this_thread::yield();
        --seen.running;
        return number;
    }
};

// Runs work at once, on the caller's thread, and counts it.
class CountingDispatcher final : public uikit::Dispatcher {
public:
    explicit CountingDispatcher(Seen& seen) : seen_(seen) {}
    void Run(const std::function<void()>& work) override {
        ++seen_.dispatched;
        work();
    }

private:
    Seen& seen_;
};

// Held by work handed on, as the session's state is: its end says that the
// sequence has let go of that work.
struct Held {
    explicit Held(Signal& s) : gone(s) {}
    ~Held() { gone.Set(); }
    Signal& gone;
};

TEST(CallbackSequence, WhatTheReaderHandsOnRunsOneAtATimeInItsOrder) {
    Seen seen;
    Handler handler(seen);
    CountingDispatcher dispatcher(seen);
    for (const bool withDispatcher : {false, true}) {
        for (const bool readAhead : {false, true}) {
            SCOPED_TRACE(std::string(withDispatcher ? "dispatcher, " : "") + (readAhead ? "read-ahead" : "inline"));
            seen.order.clear();
            CallbackSequence sequence(withDispatcher ? &dispatcher : nullptr, readAhead);
            std::vector<int> expected;
            std::vector<int> answers;
            for (int number = 0; number < 200; ++number) {
                expected.push_back(number);
                // Every fifth call is one the reader waits for; the others are reports handed on.
                if (number % 5 == 4)
                    answers.push_back(sequence.Run([&] { return handler.OnCall(number); }, -1));
                else
                    sequence.Post([&handler, number] { (void)handler.OnCall(number); });
            }
            EXPECT_TRUE(sequence.Stop(10s));
            EXPECT_EQ(seen.order, expected);
            EXPECT_EQ(answers.size(), 40u);
            for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], static_cast<int>(i * 5 + 4));
        }
    }
    EXPECT_FALSE(seen.overlapped) << "a callback began while another one ran";
    EXPECT_EQ(seen.dispatched.load(), 400);
}

TEST(CallbackSequence, ACallbackThatThrowsAnswersTheFallbackAndTheSequenceGoesOn) {
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read-ahead" : "inline");
        CallbackSequence sequence(nullptr, readAhead);
        sequence.Post([] { throw 1; });
        EXPECT_EQ(sequence.Run([]() -> int { throw 2; }, 7), 7);
        EXPECT_EQ(sequence.Run([] { return 3; }, 7), 3);
        EXPECT_TRUE(sequence.Stop(10s));
    }
}

TEST(CallbackSequence, AfterAStopPastItsBoundOnlyTheStuckCallbackFinishesAndNothingOfTheProgramRunsAgain) {
    Seen seen;
    auto handler = std::make_unique<Handler>(seen);
    auto dispatcher = std::make_unique<CountingDispatcher>(seen);
    // Held by the work handed on, as the session's state is, which holds the sequence.
    auto sequence = std::make_shared<CallbackSequence>(dispatcher.get(), true);
    Signal entered, release, stuckReturned, firstGone, secondGone;
    Handler* program = handler.get();
    sequence->Post([program, &entered, &release, &stuckReturned, owner = sequence,
                    held = std::make_shared<Held>(firstGone)] {
        (void)program->OnCall(1);
        entered.Set();
        // Stuck in the program's code, past the bound; from here on it touches only what outlives the program.
        (void)release.WaitFor(20s);
        stuckReturned.Set();
    });
    sequence->Post([program, owner = sequence, held = std::make_shared<Held>(secondGone)] { (void)program->OnCall(2); });
    ASSERT_TRUE(entered.WaitFor(10s));
    // The reader, waiting for a question's answer behind the stuck callback, is let go with the fallback.
    std::optional<int> question;
    std::thread reader([&] { question = sequence->Run([&] { return program->OnCall(3); }, -1); });
    std::atomic<bool> besideRan{false};

    EXPECT_FALSE(sequence->Stop(50ms)) << "the stuck callback still runs past the bound";
    reader.join();
    EXPECT_EQ(question, std::optional<int>(-1));
    EXPECT_TRUE(secondGone.WaitFor(10s)) << "the work behind the stuck one is let go of at the stop";
    EXPECT_FALSE(sequence->Beside([&] { besideRan = true; }));
    // The session's state goes, and the program frees its handler and dispatcher.
    sequence.reset();
    handler.reset();
    dispatcher.reset();
    release.Set();
    ASSERT_TRUE(stuckReturned.WaitFor(10s));
    // The sequence's thread lets go of the stuck work last: after that it touches nothing of the program's.
    ASSERT_TRUE(firstGone.WaitFor(10s));
    EXPECT_EQ(seen.calls.load(), 1);
    EXPECT_EQ(seen.dispatched.load(), 1);
    EXPECT_FALSE(besideRan);
}

}  // namespace
