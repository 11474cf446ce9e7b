#include "entry/UILibraryHandler.h"

#include "common/DiagnosticLog.h"

#include <shlwapi.h>

namespace proxy {
namespace {
const wchar_t* LoadErrorMeaning(DWORD error) noexcept {
    switch (error) {
    case ERROR_BAD_EXE_FORMAT: return L": not a library this 32-bit process can load (a 64-bit build, or not a library)";
    case ERROR_MOD_NOT_FOUND: return L": the file or a library it needs is missing";
    case ERROR_DLL_INIT_FAILED: return L": its DllMain refused to load";
    default: return L"";
    }
}
}  // namespace

UILibraryHandler::UILibraryHandler(const std::wstring& path) noexcept {
    // Loading runs the library's own start-up code now, while the chain is built.
    module_.reset(LoadLibraryW(path.c_str()));
    const DWORD loadError = module_ ? ERROR_SUCCESS : GetLastError();
    if (const HMODULE module = module_.get()) entries_ = embeddedui::FindEmbeddedUIEntryPoints(module);
    if (!DiagnosticLogOn()) return;
    try {
        name_ = PathFindFileNameW(path.c_str());
    } catch (...) {
    }
    if (!module_) {
        LogEvent(L"library ", name_, L": cannot be loaded (system error ", loadError, LoadErrorMeaning(loadError),
                 L"); its three calls answer 0");
        return;
    }
    LogEvent(L"library ", name_, L": loaded; exports InitializeEmbeddedUI ", entries_.initialize != nullptr,
             L", EmbeddedUIHandler ", entries_.handler != nullptr, L", ShutdownEmbeddedUI ",
             entries_.shutdown != nullptr);
}

UINT UILibraryHandler::Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) {
    // The library's own answer is not passed on; it may still set the UI level.
    if (!entries_.initialize) return ERROR_SUCCESS;
    // The level pointer is handed through as it is, so what one library writes is seen by the
    // handlers after it.
    const UINT answer = entries_.initialize(hInstall, wzResourcePath, pdwInternalUILevel);
    LogEvent(L"library ", name_, L": InitializeEmbeddedUI answered ", answer, L" (not passed on), UI level now ",
             pdwInternalUILevel ? static_cast<long long>(*pdwInternalUILevel) : -1LL);
    return ERROR_SUCCESS;
}

INT UILibraryHandler::HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) {
    if (!entries_.handler) return 0;
    const INT answer = entries_.handler(uiMessageType, hRecord);
    if (DiagnosticLogOn()) (void)tally_.Count(uiMessageType, answer);
    return answer;
}

DWORD UILibraryHandler::Shutdown() {
    // Written before the library's own shutdown runs, so the tally is logged even if that call
    // never returns.
    if (DiagnosticLogOn() && entries_.handler)
        LogEvent(L"library ", name_, L": EmbeddedUIHandler saw ", tally_.Summary());
    if (!entries_.shutdown) return 0;
    const DWORD answer = entries_.shutdown();
    LogEvent(L"library ", name_, L": ShutdownEmbeddedUI answered ", answer);
    return answer;
}

UIRole UILibraryHandler::Role() const noexcept {
    return module_ && entries_.handler ? UIRole::InProcessLibrary : UIRole::None;
}

}  // namespace proxy
