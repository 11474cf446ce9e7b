#pragma once
// Runs calls into a foreign DLL on a thread of its own, one call at a time,
// while the calling thread waits. A crash inside a call (an exception nobody
// handles: access violation, illegal instruction, ...) ends only that thread;
// the caller learns what happened and the host goes on to clean up. Later
// calls run on a fresh thread.

#include "common/Holders.h"
#include "host/Result.h"

#include <windows.h>

#include <atomic>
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
    // its reason "exception 0xC0000005 at 0x6A2C1234" or "a C++ exception left
    // the DLL"; so does a thread that cannot start.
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
    // The hand-over of a call and of its return: each side first watches the
    // flag for a short while, and sleeps on the event only past that; the
    // other side sets the event only for a side that said it sleeps. A
    // message whose answer comes within the watch costs no system call and
    // no thread wake-up for the hand-over.
    proxy::UniqueHandle work_;  // auto-reset: a call is waiting, for a sleeping thread
    proxy::UniqueHandle done_;  // auto-reset: the call returned, for a sleeping caller
    std::atomic<bool> workPosted_{false};
    std::atomic<bool> donePosted_{false};
    std::atomic<bool> threadSleeps_{false};
    std::atomic<bool> callerSleeps_{false};
    const std::function<void()>* call_ = nullptr;
    bool stopping_ = false;
    Crash crash_;
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter_ = nullptr;
};

}  // namespace host
