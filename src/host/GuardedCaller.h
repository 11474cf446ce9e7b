#pragma once
// Runs calls into a foreign DLL on a thread of its own, one call at a time,
// while the calling thread waits. A crash inside a call (an exception nobody
// handles: access violation, illegal instruction, ...) ends only that thread;
// the caller learns what happened and the host goes on to clean up. Later
// calls run on a fresh thread.

#include "base/Holders.h"
#include "host/Result.h"

#include <windows.h>

#include <functional>
#include <string>

namespace host {

class GuardedCaller {
public:
    GuardedCaller();
    ~GuardedCaller();
    GuardedCaller(const GuardedCaller&) = delete;
    GuardedCaller& operator=(const GuardedCaller&) = delete;

    // Runs call on the guarded thread. A crash fails the installation (1603),
    // its reason "exception 0xC0000005 at 0x6A2C1234", "a C++ exception left
    // the DLL" or "the DLL ended the thread of its call"; so does a thread that
    // cannot start.
    Result<void> Run(const std::function<void()>& call);

private:
    struct Crash {
        DWORD code = 0;
        const void* address = nullptr;
    };
    static std::wstring Describe(const Crash& crash);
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
