// The three entry points that Windows Installer calls, and DllMain.
// Nothing raised below may reach the installer: each entry point catches all,
// a failed allocation included.

#include "common/DiagnosticLog.h"
#include "embeddedui/InstallerProperty.h"
#include "entry/HandlerChain.h"
#include "entry/ModuleHandle.h"
#include "entry/ResourceFolder.h"

#include <memory>
#include <string>

namespace {
std::unique_ptr<proxy::HandlerChain> chain;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    proxy::SetModuleHandle(instance);
    // A chain whose shutdown the installer never called is abandoned, not
    // destroyed: under the loader lock it must not wait for its program or
    // free its libraries. DllMain runs before the library's own exit list.
    if (reason == DLL_PROCESS_DETACH) (void)chain.release();
    return TRUE;
}

extern "C" UINT WINAPI InitializeEmbeddedUI(MSIHANDLE hInstall, LPCWSTR wzResourcePath,
                                            LPDWORD pdwInternalUILevel) {
    try {
        // Read once per installation; while it is unset this is all the log costs.
        proxy::OpenDiagnosticLog(embeddedui::InstallerProperty(hInstall, proxy::kDiagnosticLogProperty));
        // The installer runs this DLL in a process of its own, apart from the
        // client that CLIENTPROCESSID names: the line names both.
        if (proxy::DiagnosticLogOn()) {
            const std::wstring client = embeddedui::InstallerProperty(hInstall, L"CLIENTPROCESSID");
            proxy::LogEvent(L"InitializeEmbeddedUI: install handle ", hInstall, L", resource folder \"",
                            wzResourcePath ? wzResourcePath : L"(none)", L"\", UI level ",
                            pdwInternalUILevel ? static_cast<long long>(*pdwInternalUILevel) : -1LL,
                            L"; running in process ", GetCurrentProcessId(), L", CLIENTPROCESSID ",
                            client.empty() ? std::wstring(L"(not set)") : client);
        }
        // Held until the scan is done, so a scan that raises leaves no chain
        // and no loaded library behind.
        auto created = std::make_unique<proxy::HandlerChain>(hInstall, wzResourcePath);
        proxy::BuildHandlerChain(*created);
        chain = std::move(created);
        const UINT answer = chain->Initialize(pdwInternalUILevel);
        proxy::LogEvent(L"InitializeEmbeddedUI answers ", answer, L", UI level ",
                        pdwInternalUILevel ? static_cast<long long>(*pdwInternalUILevel) : -1LL);
        return answer;
    } catch (...) {
        // Raised only before any handler was initialised: there is no UI.
        const UINT answer = proxy::OwnUIAnswer(pdwInternalUILevel);
        proxy::LogEvent(L"InitializeEmbeddedUI: stopped by an internal error (such as no memory) before any UI "
                        L"started; answers level ",
                        answer, L", the installer's own UI");
        return answer;
    }
}

extern "C" INT WINAPI EmbeddedUIHandler(UINT uiMessageType, MSIHANDLE hRecord) {
    if (!chain) return 0;
    try {
        return chain->HandleMessage(uiMessageType, hRecord);
    } catch (...) {
        proxy::LogEvent(L"EmbeddedUIHandler: stopped by an internal error at message type ", proxy::HexNumber{uiMessageType},
                        L"; answers 0");
        return 0;
    }
}

extern "C" DWORD WINAPI ShutdownEmbeddedUI() {
    if (!chain) return 0;
    proxy::LogEvent(L"ShutdownEmbeddedUI");
    DWORD result = 0;
    try {
        result = chain->Shutdown();
    } catch (...) {
    }
    try {
        chain.reset();
    } catch (...) {
    }
    proxy::LogEvent(L"ShutdownEmbeddedUI answers ", result);
    proxy::CloseDiagnosticLog();
    return result;
}
