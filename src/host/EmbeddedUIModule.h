#pragma once
// An embedded-UI DLL loaded from the resource folder, its three entry points
// found by their plain names. Loading, every call and unloading run through
// the GuardedCaller, so a crash in the DLL never takes the host down.

#include "embeddedui/EmbeddedUIEntryPoints.h"
#include "host/GuardedCaller.h"
#include "host/Result.h"

#include <windows.h>
#include <msi.h>

#include <string>

namespace host {

// What a call into the DLL answered, and how long it took.
struct Answered {
    long long answer = 0;
    DWORD milliseconds = 0;
};

class EmbeddedUIModule {
public:
    // The module, or why it cannot serve (1603): not loadable, crashed while
    // loading, or an entry point missing.
    static Result<EmbeddedUIModule> Load(GuardedCaller& caller, const std::wstring& path);

    EmbeddedUIModule(EmbeddedUIModule&& other) noexcept;
    EmbeddedUIModule& operator=(EmbeddedUIModule&&) = delete;
    ~EmbeddedUIModule();

    // A crash in a call is its failure (1603).
    Result<Answered> Initialize(MSIHANDLE install, const std::wstring& folder, DWORD& uiLevel);
    Result<Answered> HandleMessage(UINT messageType, MSIHANDLE record);
    Result<Answered> Shutdown();
    // Unloads the DLL (also done by the destructor); fails when it crashed in its unloading.
    Result<void> Unload();

private:
    EmbeddedUIModule(GuardedCaller& caller, HMODULE module) : caller_(&caller), module_(module) {}
    Result<Answered> Timed(const std::function<long long()>& call);

    GuardedCaller* caller_;
    HMODULE module_;  // freed through the caller, so not a holder
    embeddedui::EmbeddedUIEntryPoints entries_;
};

}  // namespace host
