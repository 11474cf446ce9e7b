#pragma once
// Runs calls into a foreign DLL on a thread of its own, one call at a time,
// while the calling thread waits. A crash inside a call (an exception nobody
// handles: access violation, illegal instruction, ...) ends only that thread;
// the caller learns what happened and the host goes on to clean up. Later
// calls run on a fresh thread.

#include "common/Holders.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace host {

// The code reported for a C++ exception that escaped the DLL's call.
inline constexpr DWORD kEscapedCxxException = 0xE0435058;

struct Crash {
    DWORD code = 0;
    const void* address = nullptr;
};

// "exception 0xC0000005 at 0x6A2C1234", for messages and the log.
std::wstring Describe(const Crash& crash);

class GuardedCaller {
public:
    GuardedCaller();
    ~GuardedCaller();
    GuardedCaller(const GuardedCaller&) = delete;
    GuardedCaller& operator=(const GuardedCaller&) = delete;

    // Runs call on the guarded thread; nothing when it returned, the crash otherwise.
    // Also a crash when the thread cannot be started (code 0).
    std::optional<Crash> Run(const std::function<void()>& call);

private:
    static DWORD WINAPI ThreadMain(LPVOID self);
    static LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception);
    bool StartThread();

    proxy::UniqueHandle thread_;
    DWORD threadId_ = 0;
    proxy::UniqueHandle work_;  // auto-reset: a call is waiting
    proxy::UniqueHandle done_;  // auto-reset: the call returned
    const std::function<void()>* call_ = nullptr;
    bool stopping_ = false;
    Crash crash_;
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter_ = nullptr;
};

}  // namespace host
