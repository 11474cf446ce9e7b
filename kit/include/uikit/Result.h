#pragma once
// How the kit reports failure: every operation that can fail answers a
// Result, which holds either its value or an Error, and must be looked at.

#include "embeddedui/Outcome.h"

#include <string>

namespace uikit {

// Why something failed. The number is also the exit code a UI program should
// end with when it gives up because of it (see ExitCode).
enum class Failure : int {
    BadCommandLine = 2,   // the command line is not "<program> /embeddedui <process id>"
    PipeNameTaken = 3,    // another process already holds the UI pipe's name
    PipeFailed = 4,       // a pipe could not be created or opened
    ProxyNeverCame = 5,   // the process that started the program did not connect within the bound, or has ended
    ConnectionEnded = 6,  // the UI connection ended before the installer's shutdown call
    ProtocolError = 7,    // the installer sent a call the kit cannot read (unknown call, count over the bounds)
    ServerRefused = 8,    // the request pipe is served by a process other than the one that started the program
    RequestFailed = 9,    // a request's reply did not arrive whole; the request client stays failed
    NotServing = 10,      // no request connection: UI level 3 was answered, or serving has ended
    TimedOut = 11,        // a wait's bound passed
    CalledFromCallback = 12,  // a callback called what must not be called from a callback (it would wait for itself)
    NoSession = 13,       // the session was moved from: it holds no connection
    ThreadFailed = 14,    // the kit's thread could not be started
    BadArgument = 15,     // a request's text or list is longer than the pipe carries: not sent, the client goes on (since 2.4)
};

struct Error {
    Failure failure = Failure::ConnectionEnded;
    std::wstring message;        // for a person: what happened
    unsigned long systemError = 0;  // the Windows error behind it, 0 when none
};

// The exit code for a program that ends because of error.
inline int ExitCode(const Error& error) noexcept { return static_cast<int>(error.failure); }

// A value or the error of type E that stands in its place. The kit's results
// are Result<T> below; the type is generic so that a program may use it for
// failures of its own.
using embeddedui::Outcome;

// A value or the Error that stands in its place.
template <typename T>
using Result = Outcome<T, Error>;

}  // namespace uikit
