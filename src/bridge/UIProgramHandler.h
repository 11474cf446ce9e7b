#pragma once
// The package's separate UI program: started, connected over its pipe,
// initialised, served while InitializeEmbeddedUI runs, sent every installer
// message, and shut down. No wait on the program outlives its process, and
// every other wait has a bound, so the program cannot hang the installation.

#include "common/Holders.h"
#include "common/MessageTally.h"
#include "entry/UIHandler.h"

#include <memory>
#include <string>

namespace proxy {

class UIConnection;

struct UIProgramLimits {
    // How long the program may take to create its pipe; the loop also stops
    // as soon as the program's process has ended.
    DWORD connectMs = 30000;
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

private:
    bool Start(const std::wstring& clientProcessId);
    void ServeRequests(MSIHANDLE hInstall, HANDLE requestPipe);
    bool StartPrepareDialogThread();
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
    // Kept only while the diagnostic log is on.
    MessageTally tally_;
};

}  // namespace proxy
