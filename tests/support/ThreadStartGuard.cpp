// Linked into every Windows test program.
//
// Wine faults when a process ends while one of its threads is still starting:
// the new thread crashes inside Wine and the process dies of a signal after the
// program has already chosen its exit code, so a run that passed reads as a
// failure. GoogleTest starts such a thread (the watcher of its thread-local
// values) the first time a trace or a failure is recorded, often just before
// the end. So before the process ends it waits, bounded, until each of its
// threads has finished starting.

#include "base/Holders.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace testsupport {
namespace {

// Threads that reached the loader's attach call and have not detached, by id
// (0 marks a slot whose thread has gone).
constexpr std::size_t slotCount = 4096;
std::atomic<DWORD> started[slotCount];
std::atomic<std::size_t> slotsUsed{0};

void NoteStarted() {
    const std::size_t slot = slotsUsed.fetch_add(1);
    if (slot < slotCount) started[slot].store(GetCurrentThreadId());
}

// A thread id is reused once its thread has gone: forget it then.
void NoteEnded() {
    const DWORD self = GetCurrentThreadId();
    const std::size_t used = slotsUsed.load();
    for (std::size_t slot = 0; slot < used && slot < slotCount; ++slot) {
        DWORD expected = self;
        if (started[slot].compare_exchange_strong(expected, 0)) return;
    }
}

bool HasStarted(DWORD id) {
    const std::size_t used = slotsUsed.load();
    // Past the table nothing is known any more: waiting would only cost time.
    if (used > slotCount) return true;
    for (std::size_t slot = 0; slot < used; ++slot)
        if (started[slot].load() == id) return true;
    return false;
}

bool AnyThreadStarting() {
    const proxy::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return false;
    const DWORD process = GetCurrentProcessId();
    const DWORD self = GetCurrentThreadId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self && !HasStarted(entry.th32ThreadID))
            return true;
    }
    return false;
}

void WaitForStartingThreads() {
    // A hang guard only (a thread that was never resumed never starts): a
    // thread starts within milliseconds even under load.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (AnyThreadStarting() && GetTickCount64() < deadline) Sleep(1);
}

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_THREAD_ATTACH) NoteStarted();
    if (reason == DLL_THREAD_DETACH) NoteEnded();
}

// Registered before main, so it runs after everything registered later.
[[maybe_unused]] const int registered = std::atexit(WaitForStartingThreads);

}  // namespace
}  // namespace testsupport

// The loader calls the callbacks of this section for every thread it starts and ends.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK testsupportThreadEvent =
    testsupport::OnThreadEvent;
