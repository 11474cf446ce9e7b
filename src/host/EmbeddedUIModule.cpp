#include "host/EmbeddedUIModule.h"

#include "host/LeftOutWork.h"

#include <utility>

namespace host {

Result<EmbeddedUIModule> EmbeddedUIModule::Load(GuardedCaller& caller, const std::wstring& path) {
    HMODULE module = nullptr;
    DWORD error = 0;
    // The DLL's own dependencies are looked for beside it first.
    const Result<void> loading = caller.Run([&] {
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        error = GetLastError();
    });
    if (!loading) return loading.error().After(L"the DLL crashed while it was loaded: ");
    if (!module)
        return HostFailure{ExitCode::InstallFailure,
                           L"the file is not a loadable DLL (error " + std::to_wstring(error) + L")"};
    EmbeddedUIModule loaded(caller, module);
    loaded.entries_ = embeddedui::FindEmbeddedUIEntryPoints(module);
    if (!loaded.entries_.Complete())
        return HostFailure{ExitCode::InstallFailure,
                           L"the DLL does not export " + proxy::Widen(loaded.entries_.Missing())};
    return loaded;
}

// Clearing the source's module_ keeps its destructor from freeing the same DLL a second time.
EmbeddedUIModule::EmbeddedUIModule(EmbeddedUIModule&& other) noexcept
    : caller_(other.caller_), module_(std::exchange(other.module_, nullptr)), entries_(other.entries_) {}

EmbeddedUIModule::~EmbeddedUIModule() { (void)Unload(); }

Result<void> EmbeddedUIModule::Unload() {
    if (!module_) return {};
    // Cleared before the call, so that after a crash in the unloading the destructor does not try
    // again.
    const HMODULE module = std::exchange(module_, nullptr);
    return caller_->Run([module] { FreeLibrary(module); });
}

Result<Answered> EmbeddedUIModule::Timed(const std::function<long long()>& call) {
    Answered answered;
    const ULONGLONG start = GetTickCount64();
    const Result<void> ran = caller_->Run([&] { answered.answer = call(); });
    if (!ran) return ran.error();
    // The time includes the hand-over to the guarded thread and back.
    answered.milliseconds = static_cast<DWORD>(GetTickCount64() - start);
    return answered;
}

Result<Answered> EmbeddedUIModule::Initialize(MSIHANDLE install, const std::wstring& folder, DWORD& uiLevel) {
    return Timed([&] { return entries_.initialize(install, folder.c_str(), &uiLevel); });
}

Result<Answered> EmbeddedUIModule::HandleMessage(UINT messageType, MSIHANDLE record) {
    if constexpr (kWithoutGuardedThread) return Answered{entries_.handler(messageType, record), 0};
    return Timed([&] { return entries_.handler(messageType, record); });
}

Result<Answered> EmbeddedUIModule::Shutdown() {
    return Timed([&] { return entries_.shutdown(); });
}

}  // namespace host
