// The kit's Session as an endpoint, in this process, with the proxy's own
// client of the UI connection playing the installer: what its destructor
// does to the connection and to the handler, a moved-from session, and the
// waits a callback must not make.

#include "bridge/UIConnection.h"
#include "base/Holders.h"
#include "protocol/PipeNames.h"
#include "uikit/UIKit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

proxy::UniqueHandle Event() { return proxy::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

// This process as the installer: the session serves it, and it connects to the session.
uikit::CommandLine OwnInstaller() { return uikit::CommandLine{GetCurrentProcessId()}; }

std::shared_ptr<proxy::UIConnection> ConnectAsInstaller() {
    const proxy::UniqueHandle self(OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId()));
    return proxy::UIConnection::Connect(wire::UIPipeName(std::to_wstring(GetCurrentProcessId())),
                                        GetCurrentProcessId(), self.get(), 10000);
}

// What the handler saw, kept outside it so that it can be read after the handler is gone.
struct Seen {
    proxy::UniqueHandle entered = Event();
    proxy::UniqueHandle release = Event();
    std::atomic<int> endedCalls{0};
    proxy::UniqueHandle endedCalled = Event();
    std::atomic<int> messageCalls{0};
    std::atomic<int> messageReturns{0};
    // The thread that ran the held callback, opened by it: once it has ended,
    // no late call can come from it.
    proxy::UniqueHandle callbackThread;

    void Enter() {
        callbackThread.reset(OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId()));
        SetEvent(entered.get());
    }
    // Lets the held callback go and waits (a hang guard) until its thread has
    // ended, so that the counts read afterwards are final.
    bool ReleaseAndWaitForTheThreadsEnd() const {
        SetEvent(release.get());
        return callbackThread && WaitForSingleObject(callbackThread.get(), 20000) == WAIT_OBJECT_0;
    }
};

class StuckHandler final : public uikit::Handler {
public:
    explicit StuckHandler(Seen& seen) : seen_(seen) {}
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        Seen& seen = seen_;
        seen.Enter();
        // Held past the destructor's bound; from here on only what outlives the handler is touched.
        WaitForSingleObject(seen.release.get(), 20000);
        return uikit::HandshakeAnswer::TakeOver();
    }
    uikit::Answer OnMessage(const uikit::Message&) override {
        ++seen_.messageCalls;
        return uikit::Answer::NotHandled;
    }
    void OnEnded(const std::optional<uikit::Error>&) override { ++seen_.endedCalls; }

private:
    Seen& seen_;
};

TEST(Session, DestroyedWhileACallbackIsStuckItClosesTheConnectionAndNeverCallsTheHandlerAgain) {
    Seen seen;
    auto handler = std::make_unique<StuckHandler>(seen);
    auto session = std::make_optional(uikit::Session::Start(OwnInstaller(), *handler));
    ASSERT_TRUE(*session) << (*session).error().message;

    std::atomic<bool> installerSawTheEnd{false};
    std::thread installer([&] {
        auto connection = ConnectAsInstaller();
        if (!connection) return;
        (void)connection->Initialize(7, L"C:\\folder\\", 5, false);
        // The reply never came: the program's side closed the connection.
        installerSawTheEnd = !connection->Message(0x04000000, 0).has_value();
    });
    ASSERT_EQ(WaitForSingleObject(seen.entered.get(), 20000), WAIT_OBJECT_0);

    const auto started = std::chrono::steady_clock::now();
    session.reset();
    // The destructor's bound, with room: it returned although the callback still runs.
    EXPECT_LT(std::chrono::steady_clock::now() - started, uikit::Session::kStopBound + 10s);
    installer.join();
    EXPECT_TRUE(installerSawTheEnd) << "the installer's side did not see the connection end";

    handler.reset();
    // The released thread would do what it must not before it ends: call OnEnded on the freed handler.
    ASSERT_TRUE(seen.ReleaseAndWaitForTheThreadsEnd()) << "the kit's thread did not end once released";
    EXPECT_EQ(seen.endedCalls.load(), 0);
    EXPECT_EQ(seen.messageCalls.load(), 0);
}

// Writes down each message it is handed (its type and what the kit had
// answered already) and holds the first one until released; its own answer
// is Ok to a report, Yes to a question.
class HoldingHandler final : public uikit::Handler {
public:
    explicit HoldingHandler(Seen& seen) : seen_(seen) {}
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        return uikit::HandshakeAnswer::TakeOver(uikit::UILevel::Basic);
    }
    uikit::Answer OnMessage(const uikit::Message& message) override {
        Seen& seen = seen_;
        {
            const std::lock_guard<std::mutex> guard(lock);
            handed.emplace_back(message.type, message.answered);
        }
        if (++seen.messageCalls == 1) {
            seen.Enter();
            // From here on only what outlives the handler is touched.
            WaitForSingleObject(seen.release.get(), 20000);
        }
        ++seen.messageReturns;
        return message.answered ? uikit::Answer::Ok : uikit::Answer::Yes;
    }
    void OnEnded(const std::optional<uikit::Error>&) override {
        ++seen_.endedCalls;
        SetEvent(seen_.endedCalled.get());
    }

    std::mutex lock;
    std::vector<std::pair<std::uint32_t, std::optional<uikit::Answer>>> handed;

private:
    Seen& seen_;
};

constexpr std::uint32_t kProgress = 0x0A000000, kActionData = 0x09000000;
constexpr std::uint32_t kErrorYesNo = 0x01000000 | MB_YESNO;

TEST(Session, WithReportAnswerAReportIsAnsweredAtOnceAndHandedOnInOrderBeforeTheNextQuestion) {
    Seen seen;
    HoldingHandler handler(seen);
    std::atomic<uikit::Answer> programAnswer{uikit::Answer::NotHandled};
    uikit::Options options;
    options.reportAnswer = [&](const uikit::Message&) { return programAnswer.load(); };
    uikit::Result<uikit::Session> session = uikit::Session::Start(OwnInstaller(), handler, options);
    ASSERT_TRUE(session) << session.error().message;
    auto connection = ConnectAsInstaller();
    ASSERT_TRUE(connection);
    (void)connection->Initialize(7, L"C:\\folder\\", 5, false);

    // The bounds are hang guards only. Both reports are answered with what the
    // program said at that moment while the handler still holds the first.
    EXPECT_EQ(connection->Message(kProgress, 0, 20000), std::optional<std::int32_t>(0));
    programAnswer = uikit::Answer::Cancel;
    EXPECT_EQ(connection->Message(kActionData, 0, 20000), std::optional<std::int32_t>(2));
    EXPECT_EQ(seen.messageReturns.load(), 0);
    SetEvent(seen.release.get());
    // A question gets the handler's own answer, after the reports before it.
    EXPECT_EQ(connection->Message(kErrorYesNo, 0, 20000), std::optional<std::int32_t>(6));
    // Closed after the answer, as the installer does: the session ends with that.
    EXPECT_EQ(std::exchange(connection, nullptr)->Shutdown(), std::optional<std::int32_t>(0));
    EXPECT_TRUE(session->WaitForEnd(20s));
    // OnEnded follows the end event, last, on the same thread as the rest (bounded: a hang guard).
    ASSERT_EQ(WaitForSingleObject(seen.endedCalled.get(), 20000), WAIT_OBJECT_0);

    const std::lock_guard<std::mutex> guard(handler.lock);
    using Handed = std::pair<std::uint32_t, std::optional<uikit::Answer>>;
    EXPECT_EQ(handler.handed, (std::vector<Handed>{{kProgress, uikit::Answer::NotHandled},
                                                   {kActionData, uikit::Answer::Cancel},
                                                   {kErrorYesNo, std::nullopt}}));
    EXPECT_EQ(seen.endedCalls.load(), 1);
}

// A program's GUI thread: a message loop that owns a WindowThreadDispatcher.
class WindowThread {
public:
    WindowThread() : thread_([this] { Run(); }) { EXPECT_EQ(WaitForSingleObject(ready_.get(), 20000), WAIT_OBJECT_0); }
    ~WindowThread() {
        PostThreadMessageW(id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    uikit::Dispatcher* Dispatcher() const { return dispatcher_; }
    DWORD Id() const { return id_; }

private:
    void Run() {
        MSG message;
        // The thread's queue exists before anyone posts to it.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        uikit::WindowThreadDispatcher dispatcher;
        id_ = GetCurrentThreadId();
        dispatcher_ = &dispatcher;
        SetEvent(ready_.get());
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }
    proxy::UniqueHandle ready_ = Event();
    DWORD id_ = 0;
    uikit::Dispatcher* dispatcher_ = nullptr;
    std::thread thread_;
};

// Writes down every call of the program's code the kit makes, on which thread,
// and whether one began while another ran. With holdFirstReport the first
// report's callback waits until released: the installer has its answer
// meanwhile, or it would wait for itself.
class SequenceHandler final : public uikit::Handler {
public:
    explicit SequenceHandler(bool holdFirstReport) : hold_(holdFirstReport) {}

    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        const Inside inside(*this, "initialize");
        return uikit::HandshakeAnswer::TakeOver(uikit::UILevel::Basic);
    }
    uikit::Answer OnMessage(const uikit::Message& message) override {
        const bool report = (message.type >> 24) != 1;
        const Inside inside(*this, "message " + std::to_string(message.type >> 24) +
                                       (message.answered ? " answered " + std::to_string(int(*message.answered)) : ""));
        if (report && hold_ && reportsSeen_++ == 0) WaitForSingleObject(release.get(), 20000);
        if (report) ++reportsReturned;
        return report ? uikit::Answer::NotHandled : uikit::Answer::Yes;
    }
    std::int32_t OnStartupDone() override {
        const Inside inside(*this, "startup done");
        return 0;
    }
    std::uint32_t OnShutdown() override {
        const Inside inside(*this, "shutdown");
        return 0;
    }
    void OnEnded(const std::optional<uikit::Error>& reason) override {
        const Inside inside(*this, reason ? "ended with a reason" : "ended");
        SetEvent(ended.get());
    }
    void Trace(std::span<const std::uint8_t>, bool complete) {
        const Inside inside(*this, complete ? "trace" : "trace of a broken call");
    }

    const proxy::UniqueHandle release = Event();
    const proxy::UniqueHandle ended = Event();
    std::atomic<int> reportsReturned{0};
    std::atomic<bool> overlapped{false};
    std::mutex lock;
    std::vector<std::string> calls;
    std::vector<DWORD> threads;

private:
    class Inside {
    public:
        Inside(SequenceHandler& handler, std::string what) : handler_(handler) {
            if (handler_.running_++ != 0) handler_.overlapped = true;
            const std::lock_guard<std::mutex> guard(handler_.lock);
            handler_.calls.push_back(std::move(what));
            handler_.threads.push_back(GetCurrentThreadId());
        }
        ~Inside() { --handler_.running_; }

    private:
        SequenceHandler& handler_;
    };
    const bool hold_;
    int reportsSeen_ = 0;
    std::atomic<int> running_{0};
};

constexpr std::uint32_t kInfo = 0x04000000;

TEST(Session, WhateverTheOptionsTheCallbacksRunInOneSequenceInTheOrderOfTheCalls) {
    struct Choice {
        bool dispatcher, reportAnswer, messageRecords, traceCall;
    };
    // Every combination.
    std::vector<Choice> choices;
    for (int bits = 0; bits < 16; ++bits)
        choices.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0});
    for (const Choice& choice : choices) {
        SCOPED_TRACE(std::string("dispatcher ") + (choice.dispatcher ? "yes" : "no") + ", reportAnswer " +
                     (choice.reportAnswer ? "yes" : "no") + ", messageRecords " +
                     (choice.messageRecords ? "yes" : "no") + ", traceCall " + (choice.traceCall ? "yes" : "no"));
        std::optional<WindowThread> window;
        if (choice.dispatcher) window.emplace();
        SequenceHandler handler(choice.reportAnswer);
        uikit::Options options;
        options.messageRecords = choice.messageRecords;
        if (window) options.dispatcher = window->Dispatcher();
        if (choice.reportAnswer) options.reportAnswer = [](const uikit::Message&) { return uikit::Answer::Ok; };
        if (choice.traceCall)
            options.traceCall = [&](std::span<const std::uint8_t> bytes, bool complete) { handler.Trace(bytes, complete); };
        auto session = std::make_optional(uikit::Session::Start(OwnInstaller(), handler, options));
        ASSERT_TRUE(*session) << (*session).error().message;
        auto connection = ConnectAsInstaller();
        ASSERT_TRUE(connection);

        // The bounds are hang guards only.
        EXPECT_EQ(connection->Initialize(7, L"C:\\folder\\", 5, false).uiLevel, 3u);
        const std::int32_t reportAnswer = choice.reportAnswer ? 1 : 0;
        EXPECT_EQ(connection->Message(kInfo, 0, 20000), std::optional<std::int32_t>(reportAnswer));
        EXPECT_EQ(connection->Message(kProgress, 0, 20000), std::optional<std::int32_t>(reportAnswer));
        EXPECT_EQ(connection->Message(kActionData, 0, 20000), std::optional<std::int32_t>(reportAnswer));
        if (choice.reportAnswer) {
            // Three reports answered while the first one's callback still runs.
            EXPECT_EQ(handler.reportsReturned.load(), 0);
            SetEvent(handler.release.get());
        }
        EXPECT_EQ(connection->Message(kErrorYesNo, 0, 20000), std::optional<std::int32_t>(6));
        EXPECT_EQ(connection->StartupDone(), std::optional<std::int32_t>(0));
        EXPECT_EQ(connection->Message(kProgress, 0, 20000), std::optional<std::int32_t>(reportAnswer));
        // Closed after the answer, as the installer does: the session ends with that.
        EXPECT_EQ(std::exchange(connection, nullptr)->Shutdown(), std::optional<std::int32_t>(0));
        EXPECT_TRUE((*session)->WaitForEnd(20s));
        EXPECT_EQ(WaitForSingleObject(handler.ended.get(), 20000), WAIT_OBJECT_0);
        session.reset();

        const std::string answered = choice.reportAnswer ? " answered 1" : "";
        const std::vector<std::string> callbacks{"initialize",
                                                 "message 4" + answered,
                                                 "message 10" + answered,
                                                 "message 9" + answered,
                                                 "message 1",
                                                 "startup done",
                                                 "message 10" + answered,
                                                 "shutdown"};
        std::vector<std::string> expected;
        for (const std::string& callback : callbacks) {
            if (choice.traceCall) expected.push_back("trace");
            expected.push_back(callback);
        }
        expected.push_back("ended");
        const std::lock_guard<std::mutex> guard(handler.lock);
        EXPECT_EQ(handler.calls, expected);
        EXPECT_FALSE(handler.overlapped) << "a callback began while another one ran";
        ASSERT_FALSE(handler.threads.empty());
        EXPECT_EQ(std::count(handler.threads.begin(), handler.threads.end(), handler.threads.front()),
                  static_cast<std::ptrdiff_t>(handler.threads.size()))
            << "the callbacks ran on more than one thread";
        if (window) {
            EXPECT_EQ(handler.threads.front(), window->Id()) << "the dispatcher's thread";
        } else {
            EXPECT_NE(handler.threads.front(), GetCurrentThreadId()) << "a thread of the kit's";
        }
    }
}

TEST(Session, WithReportAnswerDestroyedWhileAReportIsStuckItNeverHandsOnTheReportsBehindIt) {
    Seen seen;
    auto handler = std::make_unique<HoldingHandler>(seen);
    uikit::Options options;
    options.reportAnswer = [](const uikit::Message&) { return uikit::Answer::NotHandled; };
    auto session = std::make_optional(uikit::Session::Start(OwnInstaller(), *handler, options));
    ASSERT_TRUE(*session) << (*session).error().message;
    auto connection = ConnectAsInstaller();
    ASSERT_TRUE(connection);
    (void)connection->Initialize(7, L"C:\\folder\\", 5, false);
    EXPECT_EQ(connection->Message(kProgress, 0, 20000), std::optional<std::int32_t>(0));
    ASSERT_EQ(WaitForSingleObject(seen.entered.get(), 20000), WAIT_OBJECT_0);
    EXPECT_EQ(connection->Message(kActionData, 0, 20000), std::optional<std::int32_t>(0));

    const auto started = std::chrono::steady_clock::now();
    session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, uikit::Session::kStopBound + 10s);
    handler.reset();
    // What the released thread must not do, it would do before it ends: hand on the second report, or call OnEnded.
    ASSERT_TRUE(seen.ReleaseAndWaitForTheThreadsEnd()) << "the kit's thread did not end once released";
    EXPECT_EQ(seen.messageCalls.load(), 1);
    EXPECT_EQ(seen.endedCalls.load(), 0);
}

class RecordingHandler final : public uikit::Handler {
public:
    uikit::Session* session = nullptr;
    std::optional<uikit::Failure> openFailure, waitFailure;
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        if (auto opened = session->OpenRequests(1s); !opened) openFailure = opened.error().failure;
        if (auto ended = session->WaitForEnd(1s); !ended) waitFailure = ended.error().failure;
        return uikit::HandshakeAnswer::TakeOver(uikit::UILevel::Basic).With(L"P", L"v");
    }
    uikit::Answer OnMessage(const uikit::Message&) override { return uikit::Answer::Ok; }
};

TEST(Session, ACallbackThatWaitsOnItsOwnSessionIsRefusedAtOnce) {
    RecordingHandler handler;
    uikit::Result<uikit::Session> session = uikit::Session::Start(OwnInstaller(), handler);
    ASSERT_TRUE(session) << session.error().message;
    handler.session = &*session;
    auto connection = ConnectAsInstaller();
    ASSERT_TRUE(connection);
    const wire::HandshakeResult reply = connection->Initialize(7, L"C:\\folder\\", 5, false);
    EXPECT_EQ(handler.openFailure, uikit::Failure::CalledFromCallback);
    EXPECT_EQ(handler.waitFailure, uikit::Failure::CalledFromCallback);
    // The handshake itself went through whole.
    EXPECT_EQ(reply.uiLevel, 3u);
    ASSERT_FALSE(reply.properties.empty());
    EXPECT_EQ(reply.properties.front().name, L"P");
    // Closed after the answer, as the installer does: the session ends with that.
    EXPECT_EQ(std::exchange(connection, nullptr)->Shutdown(), std::optional<std::int32_t>(0));
    EXPECT_TRUE(session->WaitForEnd(10s));
}

TEST(Session, AMovedFromSessionIsEmptyAndSafe) {
    RecordingHandler handler;
    uikit::Result<uikit::Session> started = uikit::Session::Start(OwnInstaller(), handler);
    ASSERT_TRUE(started) << started.error().message;
    uikit::Session moved = std::move(*started);
    uikit::Session& empty = *started;
    EXPECT_EQ(empty.EndEvent(), nullptr);
    EXPECT_NE(moved.EndEvent(), nullptr);
    const auto opened = empty.OpenRequests(1s);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().failure, uikit::Failure::NoSession);
    const auto ended = empty.WaitForEnd(1s);
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().failure, uikit::Failure::NoSession);
    // The live one still waits for its installer.
    const auto notYet = moved.WaitForEnd(0ms);
    ASSERT_FALSE(notYet);
    EXPECT_EQ(notYet.error().failure, uikit::Failure::TimedOut);
}

}  // namespace
