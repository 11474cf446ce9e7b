#pragma once
// The package's separate UI program: started, connected over its pipe,
// initialised, served while InitializeEmbeddedUI runs, sent every installer
// message, and shut down.

#include "entry/UIHandler.h"

#include <memory>
#include <string>

namespace proxy {

class UIConnection;

class UIProgramHandler final : public UIHandler {
public:
    explicit UIProgramHandler(std::wstring programPath) noexcept;
    ~UIProgramHandler() override;

    UINT Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) override;
    INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) override;
    DWORD Shutdown() override;

private:
    std::wstring programPath_;
};

}  // namespace proxy
