#include "entry/UILibraryHandler.h"

#include "common/DiagnosticLog.h"

#include <shlwapi.h>

namespace proxy {
namespace {
template <typename Entry>
Entry Lookup(HMODULE module, const char* name) noexcept {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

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
    if (const HMODULE module = module_.get()) {
        initializeEntry_ = Lookup<InitializeEntry>(module, "InitializeEmbeddedUI");
        messageEntry_ = Lookup<MessageEntry>(module, "EmbeddedUIHandler");
        shutdownEntry_ = Lookup<ShutdownEntry>(module, "ShutdownEmbeddedUI");
    }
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
    LogEvent(L"library ", name_, L": loaded; exports InitializeEmbeddedUI ", initializeEntry_ != nullptr,
             L", EmbeddedUIHandler ", messageEntry_ != nullptr, L", ShutdownEmbeddedUI ", shutdownEntry_ != nullptr);
}

UINT UILibraryHandler::Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) {
    // The library's own answer is not passed on; it may still set the UI level.
    if (!initializeEntry_) return ERROR_SUCCESS;
    const UINT answer = initializeEntry_(hInstall, wzResourcePath, pdwInternalUILevel);
    LogEvent(L"library ", name_, L": InitializeEmbeddedUI answered ", answer, L" (not passed on), UI level now ",
             pdwInternalUILevel ? static_cast<long long>(*pdwInternalUILevel) : -1LL);
    return ERROR_SUCCESS;
}

INT UILibraryHandler::HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) {
    if (!messageEntry_) return 0;
    const INT answer = messageEntry_(uiMessageType, hRecord);
    if (DiagnosticLogOn()) (void)tally_.Count(uiMessageType, answer);
    return answer;
}

DWORD UILibraryHandler::Shutdown() {
    if (DiagnosticLogOn() && messageEntry_) LogEvent(L"library ", name_, L": EmbeddedUIHandler saw ", tally_.Summary());
    if (!shutdownEntry_) return 0;
    const DWORD answer = shutdownEntry_();
    LogEvent(L"library ", name_, L": ShutdownEmbeddedUI answered ", answer);
    return answer;
}

}  // namespace proxy
