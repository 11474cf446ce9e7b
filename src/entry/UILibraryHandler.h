#pragma once
// An embedded-UI library of the package, loaded into the installer's process;
// the chain's calls go to its own three entry points.

#include "common/Holders.h"
#include "common/MessageTally.h"
#include "entry/UIHandler.h"

#include <string>

namespace proxy {

class UILibraryHandler final : public UIHandler {
public:
    explicit UILibraryHandler(const std::wstring& path) noexcept;
    ~UILibraryHandler() override = default;

    UINT Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) override;
    INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) override;
    DWORD Shutdown() override;

private:
    using InitializeEntry = UINT(WINAPI*)(MSIHANDLE, LPCWSTR, LPDWORD);
    using MessageEntry = INT(WINAPI*)(UINT, MSIHANDLE);
    using ShutdownEntry = DWORD(WINAPI*)();

    UniqueModule module_;
    MessageEntry messageEntry_ = nullptr;
    InitializeEntry initializeEntry_ = nullptr;
    ShutdownEntry shutdownEntry_ = nullptr;
    // For the diagnostic log only; empty while it is off.
    std::wstring name_;
    MessageTally tally_;
};

}  // namespace proxy
