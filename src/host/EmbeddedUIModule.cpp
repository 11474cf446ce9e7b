#include "host/EmbeddedUIModule.h"

#include <utility>

namespace host {
namespace {

template <typename Pointer>
Pointer Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Pointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::variant<EmbeddedUIModule, EmbeddedUIModule::LoadFailure> EmbeddedUIModule::Load(GuardedCaller& caller,
                                                                                    const std::wstring& path) {
    HMODULE module = nullptr;
    DWORD error = 0;
    // The DLL's own dependencies are looked for beside it first.
    const auto crash = caller.Run([&] {
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        error = GetLastError();
    });
    if (crash) return LoadFailure{L"the DLL crashed while it was loaded: " + Describe(*crash)};
    if (!module) return LoadFailure{L"the file is not a loadable DLL (error " + std::to_wstring(error) + L")"};
    EmbeddedUIModule loaded(caller, module);
    loaded.initialize_ = Entry<InitializeEntry>(module, "InitializeEmbeddedUI");
    loaded.handler_ = Entry<HandlerEntry>(module, "EmbeddedUIHandler");
    loaded.shutdown_ = Entry<ShutdownEntry>(module, "ShutdownEmbeddedUI");
    std::wstring missing;
    for (const auto& [found, name] : {std::pair{loaded.initialize_ != nullptr, L"InitializeEmbeddedUI"},
                                      std::pair{loaded.handler_ != nullptr, L"EmbeddedUIHandler"},
                                      std::pair{loaded.shutdown_ != nullptr, L"ShutdownEmbeddedUI"}})
        if (!found) missing += std::wstring(missing.empty() ? L"" : L", ") + name;
    if (!missing.empty()) return LoadFailure{L"the DLL does not export " + missing};
    return loaded;
}

EmbeddedUIModule::EmbeddedUIModule(EmbeddedUIModule&& other) noexcept
    : caller_(other.caller_),
      module_(std::exchange(other.module_, nullptr)),
      initialize_(other.initialize_),
      handler_(other.handler_),
      shutdown_(other.shutdown_) {}

EmbeddedUIModule::~EmbeddedUIModule() { Unload(); }

std::optional<Crash> EmbeddedUIModule::Unload() {
    if (!module_) return std::nullopt;
    const HMODULE module = std::exchange(module_, nullptr);
    return caller_->Run([module] { FreeLibrary(module); });
}

CallResult EmbeddedUIModule::Timed(const std::function<long long()>& call) {
    CallResult result;
    const ULONGLONG start = GetTickCount64();
    result.crash = caller_->Run([&] { result.answer = call(); });
    result.milliseconds = static_cast<DWORD>(GetTickCount64() - start);
    return result;
}

CallResult EmbeddedUIModule::Initialize(MSIHANDLE install, const std::wstring& folder, DWORD& uiLevel) {
    return Timed([&] { return initialize_(install, folder.c_str(), &uiLevel); });
}

CallResult EmbeddedUIModule::HandleMessage(UINT messageType, MSIHANDLE record) {
    return Timed([&] { return handler_(messageType, record); });
}

CallResult EmbeddedUIModule::Shutdown() {
    return Timed([&] { return shutdown_(); });
}

}  // namespace host
