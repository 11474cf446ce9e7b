#include "entry/UILibraryHandler.h"

namespace proxy {
namespace {
template <typename Entry>
Entry Lookup(HMODULE module, const char* name) noexcept {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

UILibraryHandler::UILibraryHandler(const std::wstring& path) noexcept {
    // Loading runs the library's own start-up code now, while the chain is built.
    module_.reset(LoadLibraryW(path.c_str()));
    if (const HMODULE module = module_.get()) {
        initializeEntry_ = Lookup<InitializeEntry>(module, "InitializeEmbeddedUI");
        messageEntry_ = Lookup<MessageEntry>(module, "EmbeddedUIHandler");
        shutdownEntry_ = Lookup<ShutdownEntry>(module, "ShutdownEmbeddedUI");
    }
}

UINT UILibraryHandler::Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) {
    // The library's own answer is not passed on; it may still set the UI level.
    if (initializeEntry_) initializeEntry_(hInstall, wzResourcePath, pdwInternalUILevel);
    return ERROR_SUCCESS;
}

INT UILibraryHandler::HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) {
    return messageEntry_ ? messageEntry_(uiMessageType, hRecord) : 0;
}

DWORD UILibraryHandler::Shutdown() { return shutdownEntry_ ? shutdownEntry_() : 0; }

}  // namespace proxy
