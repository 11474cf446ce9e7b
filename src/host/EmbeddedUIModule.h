#pragma once
// An embedded-UI DLL loaded from the resource folder, its three entry points
// found by their plain names. Loading, every call and unloading run through
// the GuardedCaller, so a crash in the DLL never takes the host down.

#include "host/GuardedCaller.h"

#include <windows.h>
#include <msi.h>

#include <optional>
#include <string>
#include <variant>

namespace host {

struct CallResult {
    std::optional<Crash> crash;
    long long answer = 0;  // valid without a crash
    DWORD milliseconds = 0;
};

class EmbeddedUIModule {
public:
    using InitializeEntry = UINT(WINAPI*)(MSIHANDLE, LPCWSTR, LPDWORD);
    using HandlerEntry = INT(WINAPI*)(UINT, MSIHANDLE);
    using ShutdownEntry = DWORD(WINAPI*)();

    struct LoadFailure {
        std::wstring reason;
    };

    static std::variant<EmbeddedUIModule, LoadFailure> Load(GuardedCaller& caller, const std::wstring& path);

    EmbeddedUIModule(EmbeddedUIModule&& other) noexcept;
    EmbeddedUIModule& operator=(EmbeddedUIModule&&) = delete;
    ~EmbeddedUIModule();

    CallResult Initialize(MSIHANDLE install, const std::wstring& folder, DWORD& uiLevel);
    CallResult HandleMessage(UINT messageType, MSIHANDLE record);
    CallResult Shutdown();
    // Unloads the DLL (also done by the destructor); a crash in its unloading is returned.
    std::optional<Crash> Unload();

private:
    EmbeddedUIModule(GuardedCaller& caller, HMODULE module) : caller_(&caller), module_(module) {}
    CallResult Timed(const std::function<long long()>& call);

    GuardedCaller* caller_;
    HMODULE module_;  // freed through the caller, so not a holder
    InitializeEntry initialize_ = nullptr;
    HandlerEntry handler_ = nullptr;
    ShutdownEntry shutdown_ = nullptr;
};

}  // namespace host
