#pragma once
// What a UI program implements: one callback per call the installer makes on
// the UI connection. The callback's return value is the reply.
//
// Threading rules:
// - Callbacks run in one sequence, whatever the options: one at a time, in
//   the order of the installer's calls, each after the one before has
//   returned, on one thread of the kit's for the whole session, or on the
//   thread of the Dispatcher given in Options (a WindowThreadDispatcher runs
//   them on a window's thread). Options::traceCall runs in the same
//   sequence; Options::reportAnswer alone runs beside it.
// - While a callback runs, the installer waits for its reply: a callback that
//   waits for a person (a question to the user) holds the installation, which
//   is what a question means; any other callback should return soon: the
//   proxy ends a program that has not answered a message that asks no
//   question (progress, action data, ...) within 60 s.
// - A callback must not call Session::OpenRequests or WaitForEnd: both wait
//   for calls that only a returned callback lets through. They fail at once
//   with Failure::CalledFromCallback instead of waiting for themselves.
// - Requests may be made from any thread, callbacks included; the kit makes
//   them one at a time.
// - A callback that throws answers as the defaults below (0, NotHandled).
// - After Session's destructor has returned, no callback starts any more
//   (Session.h says what may still run).

#include "embeddedui/UILevel.h"
#include "uikit/Handles.h"
#include "uikit/Message.h"
#include "uikit/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace uikit {

// The installer's INSTALLUILEVEL values (the low bits of a UI level):
// NoChange, Default, None, Basic, Reduced, Full.
using embeddedui::UILevel;

// The first call: what the installer tells the program.
struct InitializeCall {
    InstallHandle install;       // the installation, for requests
    std::wstring resourceFolder;  // where the package's UI files are
    UILevel uiLevel = UILevel::Full;  // the UI level the installer proposes
    std::uint32_t uiLevelFlags = 0;   // the INSTALLUILEVEL flags that came with it (0x20 hide cancel, ...)
    bool limitUi = false;         // the LIMITUI property is set
};

// The answer to the initialize call. Make it with one of the functions below.
struct HandshakeAnswer {
    // The program is the installation's UI; the installer shows installerLevel
    // of its own (None: nothing; Basic: its basic dialogs beside the
    // program's). Requests follow, unless installerLevel is Basic. NoChange
    // and Default are sent as None.
    static HandshakeAnswer TakeOver(UILevel installerLevel = UILevel::None) { return {0, installerLevel, {}}; }
    // The installation fails (InitializeEmbeddedUI answers ERROR_INSTALL_FAILURE).
    static HandshakeAnswer Fail() { return {1603, UILevel::None, {}}; }
    // The program declines: the installer goes on with its own UI at level.
    static HandshakeAnswer Decline(UILevel level) {
        return {static_cast<std::uint32_t>(level), level, {}};
    }
    // Adds an installer property to set, after those added before.
    HandshakeAnswer&& With(std::wstring name, std::wstring value) && {
        properties.emplace_back(std::move(name), std::move(value));
        return std::move(*this);
    }
    // Asks the installer to run these standard actions, in this order, before
    // it serves the first request (and before the first dialog's ShowDialog
    // message): what a UI sequence runs before its first dialog, so that
    // costs, feature states and found products are there to show. Only
    // actions that change nothing on the system are run: those of
    // PreparationBeforeFirstDialog(); any other name is refused, an action
    // whose effect is already there is skipped, and a failing one does not
    // stop the rest. Nothing is prepared when uiLevel is Basic. Adds one
    // property pair, after those added before; a name must not hold ';'. An
    // installer that does not prepare sets the pair as a plain property and
    // runs nothing: RequestClient::Preparation tells which happened.
    HandshakeAnswer&& Prepare(std::vector<std::wstring> actions) &&;
    // FindRelatedProducts, AppSearch, CCPSearch, CostInitialize, FileCost,
    // CostFinalize and MigrateFeatureStates: the order a UI sequence runs them.
    static std::vector<std::wstring> PreparationBeforeFirstDialog();

    // What InitializeEmbeddedUI returns: 0 takes over the UI, 1603 fails the
    // installation, a UI level declines.
    std::uint32_t result = 0;
    // The installer's own UI level from now on; Basic means the program makes
    // no requests at all (OpenRequests then fails with NotServing).
    UILevel uiLevel = UILevel::None;
    // Installer properties to set, in order.
    std::vector<std::pair<std::wstring, std::wstring>> properties;
};

class Handler {
public:
    virtual ~Handler() = default;
    virtual HandshakeAnswer OnInitialize(const InitializeCall& call) = 0;
    // An installer message (and, at start-up, the ShowDialog message of the
    // first dialog, "PrepareDlg").
    virtual Answer OnMessage(const Message& message) = 0;
    // Start-up has finished; the installer ignores the answer.
    virtual std::int32_t OnStartupDone() { return 0; }
    // The installation is over; what ShutdownEmbeddedUI returns.
    virtual std::uint32_t OnShutdown() { return 0; }
    // The UI connection has ended; called once, last. reason is empty after
    // the shutdown call was answered, and says why otherwise.
    virtual void OnEnded(const std::optional<Error>& reason) { (void)reason; }
};

// Runs the callbacks' sequence on a thread of the program's (a window's, say) instead of the kit's.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // Runs work on the target thread and returns once it has run.
    virtual void Run(const std::function<void()>& work) = 0;
};

}  // namespace uikit
