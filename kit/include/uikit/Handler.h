#pragma once
// What a UI program implements: one callback per call the installer makes on
// the UI connection. The callback's return value is the reply.
//
// Threading rule: every callback runs on one thread, one at a time, in the
// order of the calls: the kit's own thread, or the thread of the Dispatcher
// given in Options (for example a WindowThreadDispatcher, to run them on a
// window's thread). While a callback runs, the installer waits for its reply.
// A callback may use a RequestClient of another thread only if that thread
// does not use it meanwhile (a RequestClient is for one thread at a time).
// A callback that throws answers 0.

#include "uikit/Message.h"
#include "uikit/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace uikit {

// The first call: what the installer tells the program.
struct InitializeCall {
    std::uint32_t installHandle = 0;  // the installation's handle, for requests
    std::wstring resourceFolder;      // where the package's UI files are
    std::uint32_t uiLevel = 0;        // the UI level the installer proposes
    bool limitUi = false;             // the LIMITUI property is set
};

// The answer to the initialize call.
struct HandshakeAnswer {
    // What InitializeEmbeddedUI returns: 0 takes over the UI.
    std::uint32_t result = 0;
    // The installer's own UI level from now on; 3 (basic) means the program
    // makes no requests at all (RequestClient then fails with NotServing).
    std::uint32_t uiLevel = 5;
    // Installer properties to set, in order.
    std::vector<std::pair<std::wstring, std::wstring>> properties;
};

class Handler {
public:
    virtual ~Handler() = default;
    virtual HandshakeAnswer OnInitialize(const InitializeCall& call) = 0;
    // An installer message (and, at start-up, the ShowDialog message of the
    // first dialog, "PrepareDlg"): answer a button value of Answer.
    virtual int OnMessage(const Message& message) = 0;
    // Start-up has finished; the answer is ignored by the installer.
    virtual int OnStartupDone() { return 0; }
    // The installation is over; what ShutdownEmbeddedUI returns.
    virtual int OnShutdown() { return 0; }
    // The UI connection has ended; called once, last. reason is empty after
    // the shutdown call was answered, and says why otherwise.
    virtual void OnEnded(const std::optional<Error>& reason) { (void)reason; }
};

// Runs the callbacks somewhere else than on the kit's thread.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // Runs work on the target thread and returns once it has run.
    virtual void Run(const std::function<void()>& work) = 0;
};

}  // namespace uikit
