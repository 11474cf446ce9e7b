// The three entry points that Windows Installer calls, and DllMain.
// Nothing raised below may reach the installer: each entry point catches all.

#include "entry/HandlerChain.h"
#include "entry/ModuleHandle.h"
#include "entry/ResourceFolder.h"

#include <memory>
#include <new>

namespace {
proxy::HandlerChain* chain = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    proxy::SetModuleHandle(instance);
    return TRUE;
}

extern "C" UINT WINAPI InitializeEmbeddedUI(MSIHANDLE hInstall, LPCWSTR wzResourcePath,
                                            LPDWORD pdwInternalUILevel) {
    try {
        // Held until the scan is done, so a scan that raises leaves no chain
        // and no loaded library behind.
        std::unique_ptr<proxy::HandlerChain> created(new (std::nothrow) proxy::HandlerChain(hInstall, wzResourcePath));
        if (!created) return 0;
        proxy::BuildHandlerChain(*created);
        chain = created.release();
        return chain->Initialize(pdwInternalUILevel);
    } catch (...) {
        return 0;
    }
}

extern "C" INT WINAPI EmbeddedUIHandler(UINT uiMessageType, MSIHANDLE hRecord) {
    if (!chain) return 0;
    try {
        return chain->HandleMessage(uiMessageType, hRecord);
    } catch (...) {
        return 0;
    }
}

extern "C" DWORD WINAPI ShutdownEmbeddedUI() {
    if (!chain) return 0;
    DWORD result = 0;
    try {
        result = chain->Shutdown();
    } catch (...) {
    }
    proxy::HandlerChain* ending = chain;
    chain = nullptr;
    try {
        delete ending;
    } catch (...) {
    }
    return result;
}
