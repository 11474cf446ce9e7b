#pragma once
// A UI program's side of the installation: the UI pipe the installer
// connects to, the calls it makes there (handed to a Handler), and the
// request connection the program opens to read the installation.
//
// Lifetime: Start creates the UI pipe and returns at once; the kit's thread
// then waits for the installer (at most Options::connectTimeout) and serves
// its calls. The connection ends after the installer's shutdown call has been
// answered, or at once when the installer's process ends, the pipe breaks or
// the installer sends what the kit cannot read. That end is one event:
// EndEvent() is signalled, WaitForEnd returns, Handler::OnEnded runs. A
// program that waits for it therefore always ends.
//
// Destroying a Session closes the UI connection and waits, at most
// kStopBound, for a callback that is running and for the kit's threads.
// After the destructor has returned the kit calls nothing of the program's
// again (handler, dispatcher, the functions of Options). Only what was
// already running when the bound passed may still run: that one callback
// (with the dispatcher's Run that handed it on), or reportAnswer; the kit
// cannot stop the program's code. Its answer is not used, and the kit's
// thread it runs on then ends without calling the program, destroying only
// its copies of Options' functions. What such a callback uses must outlive
// it. A moved-from Session is empty: destroying it does nothing and every
// call fails with Failure::NoSession.

#include "uikit/CommandLine.h"
#include "uikit/Handler.h"
#include "uikit/RequestClient.h"
#include "uikit/Result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace uikit {

struct Options {
    // Ask for the record's texts with every message (Message::hasTexts).
    bool messageRecords = true;
    // How long to wait for the installer to connect.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(60);
    // The thread the callbacks' sequence runs on (Handler.h, "Threading");
    // null: one thread of the kit's. Not owned; must outlive the session.
    Dispatcher* dispatcher = nullptr;
    // Opt-in: a message that asks no question (progress, action start and
    // data, info, common data, initialize, terminate, install start and end,
    // with no buttons beyond OK) is answered at once with what this returns
    // for it, and handed to OnMessage afterwards with Message::answered set;
    // OnMessage's own answer to it is not used. So the installer does not
    // wait while the program draws. It changes when a report is answered,
    // never where or in which order OnMessage runs. This function alone runs
    // beside the callbacks, on the kit's thread that reads the calls: it must
    // be quick and thread-safe, touch no window, and answer only what the
    // program would: typically Cancel once when the user has confirmed a
    // cancel, else NotHandled (the sample wizard: examples/sample-ui/Main.cpp).
    // Questions still wait for OnMessage's answer.
    std::function<Answer(const Message& report)> reportAnswer;
    // Diagnostics: the bytes of each call as they arrived (complete false for
    // a call that broke off), in the callbacks' sequence, before its callback.
    std::function<void(std::span<const std::uint8_t> bytes, bool complete)> traceCall;
};

class Session {
public:
    // How long the destructor waits for a callback to return.
    static constexpr std::chrono::milliseconds kStopBound = std::chrono::seconds(5);

    // Creates the UI pipe for the installer of commandLine and starts serving
    // it. The peer is the process that started the program: only it may
    // connect and serve requests; its end, or the end of the client that
    // commandLine names, ends the session. Fails with PipeNameTaken when
    // another process already holds the name, PipeFailed when it cannot be
    // created, ProxyNeverCame when the program's parent has ended (or its id
    // was reused) or the client does not run, ThreadFailed when the kit's
    // thread cannot start. handler (and the dispatcher) must outlive the
    // session.
    static Result<Session> Start(const CommandLine& commandLine, Handler& handler, Options options = {});

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    ~Session();

    // Waits (at most timeout) until the initialize call has been answered,
    // then opens the request connection. NotServing when UI level Basic was
    // answered; ConnectionEnded when the connection ended first; TimedOut;
    // CalledFromCallback from inside a callback.
    Result<RequestClient> OpenRequests(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // An event (a Windows HANDLE, not owned) signalled once the UI
    // connection has ended, for a program's own MsgWaitForMultipleObjects
    // loop; null for an empty session.
    void* EndEvent() const noexcept;
    // Waits for the end: success after the shutdown call was answered, the
    // reason otherwise. Without a bound it waits as long as the installation
    // runs, which a person decides (the installer's questions wait for them);
    // it still ends at once when the installer's process ends.
    Result<void> WaitForEnd();
    // The same, at most timeout; TimedOut when it has not ended.
    Result<void> WaitForEnd(std::chrono::milliseconds timeout);

private:
    struct State;
    explicit Session(std::shared_ptr<State> state) noexcept;
    std::shared_ptr<State> state_;
};

}  // namespace uikit
