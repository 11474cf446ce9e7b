#pragma once
// The package's separate UI program: started, connected over its pipe,
// initialised, served while InitializeEmbeddedUI runs, sent every installer
// message, and shut down. No wait on the program outlives its process, and
// every wait that no person is part of has a bound, so the program cannot
// hang the installation. Unbounded, because a person decides: the requests
// while the program's pages are shown (inside InitializeEmbeddedUI), the
// answers to the installer's questions (errors, warnings, files in use,
// ...: protocol/MessageAnswerWait.h), and the shutdown call's answer (a
// finish page may wait for the user). The answers to every other message
// (progress, action start and data, info, ...) are bounded: nobody is asked
// for them.

#include "bridge/RequestPipe.h"
#include "bridge/UIConnection.h"
#include "base/Holders.h"
#include "common/MessageTally.h"
#include "entry/UIHandler.h"

#include <memory>
#include <string>

namespace proxy {

// Every bound ends at once when the program's process ends; each is many
// times what a working program takes (a few ms to a few hundred), so only a
// program that has stopped meets it. Past each, the program is ended.
struct UIProgramLimits {
    // How long the program may take to create its pipe; the loop also stops
    // as soon as the program's process has ended.
    DWORD connectMs = 30000;
    // The initialize call's answer. The program is running and connected and
    // answers from its own data; past the bound the answer counts as
    // unreadable and the program is given up on.
    DWORD initializeAnswerMs = kInitializeAnswerMs;
    // The program opening the request pipe after its answer; the kit opens it
    // at once, even with nothing to ask.
    DWORD requestConnectMs = kRequestConnectMs;
    // Each answer of the two start-up calls (the PrepareDlg message and
    // start-up done), which the program gives without asking the user.
    DWORD startupAnswerMs = kStartupAnswerMs;
    // Each answer to an installer message that asks no question: a report the
    // program answers at once (under a millisecond through the kit), even
    // while it shows a box of its own, whose loop still runs its callbacks.
    // Past the bound the answer counts as unreadable (0, as when the program
    // closes its pipe), and so does every later message's.
    DWORD messageAnswerMs = kMessageAnswerMs;
    // How long Shutdown waits for the program to end after its answer before
    // it ends the process itself.
    DWORD exitWaitMs = 10000;
};

class UIProgramHandler final : public UIHandler {
public:
    explicit UIProgramHandler(std::wstring programPath, UIProgramLimits limits = {}) noexcept;
    ~UIProgramHandler() override;

    UINT Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) override;
    INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) override;
    DWORD Shutdown() override;
    // The UI once its answer to the initialize call has been read whole.
    UIRole Role() const noexcept override;

private:
    bool Start(const std::wstring& clientProcessId);
    void ServeRequests(MSIHANDLE hInstall, HANDLE requestPipe);
    bool StartPrepareDialogThread();
    // Lets go of a program that can no longer be the UI (no connection, no
    // whole answer): ends it at once, and every later call answers 0.
    void GiveUp(const wchar_t* why) noexcept;
    // Ends the program that let a bound pass: with its answers no longer
    // awaited, it would only wait for us.
    void EndStalledProgram(const wchar_t* why) noexcept;
    // Waits up to exitWaitMs for the program to end, then ends it; then waits
    // (bounded) for the start-up thread.
    void StopProgram(DWORD exitWaitMs) noexcept;

    std::wstring programPath_;
    UIProgramLimits limits_;
    UniqueHandle process_;
    DWORD processId_ = 0;
    // Shared with the start-up thread, which may still be making its calls.
    std::shared_ptr<UIConnection> connection_;
    UniqueHandle prepareThread_;
    bool answered_ = false;
    // Kept only while the diagnostic log is on.
    MessageTally tally_;
};

}  // namespace proxy
