#pragma once
// A UI program's side of the installation: the UI pipe the installer
// connects to, the calls it makes there (handed to a Handler), and the
// request connection the program opens to read the installation.
//
// Lifetime: Start creates the UI pipe and returns at once; the kit's thread
// then waits for the installer (at most Options::connectTimeoutMs) and serves
// its calls. The connection ends after the installer's shutdown call has been
// answered, or at once when the installer's process ends, the pipe breaks or
// the installer sends what the kit cannot read. That end is one event:
// EndEvent() is signalled, WaitForEnd returns, Handler::OnEnded runs. A
// program that waits for it therefore always ends.

#include "uikit/CommandLine.h"
#include "uikit/Handler.h"
#include "uikit/RequestClient.h"
#include "uikit/Result.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace uikit {

struct Options {
    // Ask for the record's texts with every message (Message::hasTexts).
    bool messageRecords = true;
    // How long to wait for the installer to connect.
    DWORD connectTimeoutMs = 60000;
    // Where callbacks run; null: on the kit's thread. Not owned; must outlive the session.
    Dispatcher* dispatcher = nullptr;
    // Diagnostics: the bytes of each call as they arrived (complete false for
    // a call that broke off), on the kit's thread, before its callback.
    std::function<void(const std::vector<std::uint8_t>& bytes, bool complete)> traceCall;
};

class Session {
public:
    // Creates the UI pipe for the installer of commandLine and starts serving
    // it. Fails with PipeNameTaken when another process already holds the
    // name, PipeFailed when it cannot be created, ProxyNeverCame when the
    // installer's process does not run. handler must outlive the session.
    static Result<Session> Start(const CommandLine& commandLine, Handler& handler, Options options = {});

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    // Closes the UI pipe and waits (bounded) for the kit's thread.
    ~Session();

    // Waits (at most timeoutMs) until the initialize call has been answered,
    // then opens the request connection. NotServing when UI level 3 was
    // answered; ConnectionEnded when the connection ended first.
    Result<RequestClient> OpenRequests(DWORD timeoutMs = 30000);

    // Signalled once the UI connection has ended. Not owned.
    HANDLE EndEvent() const noexcept;
    // Waits (at most timeoutMs) for the end: success after the shutdown call
    // was answered, the reason otherwise; TimedOut when it has not ended.
    Result<void> WaitForEnd(DWORD timeoutMs = INFINITE);

private:
    struct State;
    explicit Session(std::shared_ptr<State> state) noexcept;
    std::shared_ptr<State> state_;
};

}  // namespace uikit
