#pragma once
// One user interface of the package, as the handler chain sees it.

#include <windows.h>
#include <msi.h>

namespace proxy {

class UIHandler {
public:
    virtual ~UIHandler() = default;
    virtual UINT Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) = 0;
    virtual INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) = 0;
    virtual DWORD Shutdown() = 0;
};

}  // namespace proxy
