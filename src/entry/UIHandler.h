#pragma once
// One user interface of the package, as the handler chain sees it.

#include <windows.h>
#include <msi.h>

namespace proxy {

// What the installer's messages can reach through a handler once its
// Initialize has run: nothing, or a user interface of one of two kinds.
enum class UIRole { None, InProcessLibrary, Program };

class UIHandler {
public:
    virtual ~UIHandler() = default;
    virtual UINT Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) = 0;
    virtual INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) = 0;
    virtual DWORD Shutdown() = 0;
    // Asked after Initialize. A handler that says None adds 0 to the
    // combined answer and leaves the UI level alone.
    virtual UIRole Role() const noexcept = 0;
};

}  // namespace proxy
