#include "host/GuardedCaller.h"

#include <atomic>
#include <cwchar>

namespace host {
namespace {

// The one caller whose thread the process-wide filter looks after.
std::atomic<GuardedCaller*> activeCaller{nullptr};

// The code reported for a C++ exception that escaped the DLL's call.
constexpr DWORD kEscapedCxxException = 0xE0435058;

}  // namespace

std::wstring GuardedCaller::Describe(const Crash& crash) {
    if (crash.code == kEscapedCxxException) return L"a C++ exception left the DLL";
    // Nothing recorded: the thread ended without an exception, from inside the DLL.
    if (crash.code == 0) return L"the DLL ended the thread of its call";
    wchar_t text[64];
    swprintf(text, 64, L"exception 0x%08lX at %p", crash.code, crash.address);
    return text;
}

GuardedCaller::GuardedCaller()
    : work_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    activeCaller = this;
    previousFilter_ = SetUnhandledExceptionFilter(&GuardedCaller::OnUnhandledException);
}

GuardedCaller::~GuardedCaller() {
    if (thread_) {
        stopping_ = true;
        SetEvent(work_.get());
        WaitForSingleObject(thread_.get(), 10000);
    }
    SetUnhandledExceptionFilter(previousFilter_);
    activeCaller = nullptr;
}

// Runs after every handler of the crashed thread declined the exception; the
// crashing thread itself runs it, so ending that thread here is safe for the host.
LONG WINAPI GuardedCaller::OnUnhandledException(EXCEPTION_POINTERS* exception) {
    GuardedCaller* caller = activeCaller;
    if (caller && GetCurrentThreadId() == caller->threadId_) {
        caller->crash_.code = exception->ExceptionRecord->ExceptionCode;
        caller->crash_.address = exception->ExceptionRecord->ExceptionAddress;
        ExitThread(caller->crash_.code);
    }
    return caller && caller->previousFilter_ ? caller->previousFilter_(exception) : EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI GuardedCaller::ThreadMain(LPVOID self) {
    auto& caller = *static_cast<GuardedCaller*>(self);
    for (;;) {
        WaitForSingleObject(caller.work_.get(), INFINITE);
        if (caller.stopping_) return 0;
        try {
            (*caller.call_)();
        } catch (...) {
            // A C++ exception that left the DLL: as fatal as a crash, but the stack is unwound.
            caller.crash_ = {kEscapedCxxException, nullptr};
            return 1;
        }
        SetEvent(caller.done_.get());
    }
}

bool GuardedCaller::StartThread() {
    thread_.reset(CreateThread(nullptr, 0, &GuardedCaller::ThreadMain, this, 0, &threadId_));
    return static_cast<bool>(thread_);
}

Result<void> GuardedCaller::Run(const std::function<void()>& call) {
    if (!thread_ && !StartThread())
        return HostFailure{ExitCode::InstallFailure,
                           L"no thread for the call could be started (error " + std::to_wstring(GetLastError()) + L")"};
    call_ = &call;
    crash_ = {};
    SetEvent(work_.get());
    // No bound: the DLL's call may wait for a person (a dialog of the UI); the
    // wait ends when the call returns or its thread ends.
    const HANDLE waits[] = {done_.get(), thread_.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) return {};
    // The thread ended inside the call: the filter recorded why.
    thread_.reset();
    threadId_ = 0;
    return HostFailure{ExitCode::InstallFailure, Describe(crash_)};
}

}  // namespace host
