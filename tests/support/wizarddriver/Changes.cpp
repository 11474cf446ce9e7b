/*
 * Sleeps the driver's thread until one of two sources reports a change: accessibility events,
 * which arrive through this thread's message queue, or an event object set by the probe inside the
 * wizard's process. One wait covers both, and it still ends at its time limit when neither source
 * is set up.
 */
#include "Changes.h"

#include "ChangeProbe.h"

#include <string>

namespace driver {

namespace {
// The event's only work is to wake the wait: the message that carries it is read there.
void CALLBACK Told(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}
}  // namespace

void Changes::WatchDesktop() {
    if (events_) return;
    events_.reset(SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_VALUECHANGE, nullptr, &Told, 0, 0,
                                  WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
}

void Changes::WatchWizard(HWND wizard) {
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(wizard, &process);
    // A window that is gone gives thread 0 and leaves the present probe in place.
    if (!thread || thread == probedThread_) return;
    probedThread_ = thread;
    probe_.reset();
    // Made before the hook is set, since the probe keeps the result of its first open.
    changed_.reset(CreateEventW(nullptr, FALSE, FALSE, ChangeEventName(process).c_str()));
    if (!library_) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring library = path;
        library = library.substr(0, library.find_last_of(L"\\/") + 1) + L"WizardDriverChangeProbe.dll";
        library_.reset(LoadLibraryW(library.c_str()));
    }
    const auto hook = library_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_.get(), kChangeProbeHook)))
                               : nullptr;
    if (changed_ && hook) probe_.reset(SetWindowsHookExW(WH_CALLWNDPROCRET, hook, library_.get(), thread));
}

void Changes::Wait(DWORD ms) {
    const HANDLE changed = changed_.get();
    // MWMO_INPUTAVAILABLE also counts input already seen but not removed, which the wait would
    // otherwise sleep over.
    MsgWaitForMultipleObjectsEx(changed ? 1 : 0, changed ? &changed : nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // The events' callbacks run while the queue is read.
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
}

}  // namespace driver
