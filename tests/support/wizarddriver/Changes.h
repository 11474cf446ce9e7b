#pragma once
// What wakes the driver's waits: a change of the wizard's windows, told by
// accessibility events (a window created, the focus moved: from any process
// on the thread's desktop) and by the change probe on the wizard's thread
// (ChangeProbe.h: a text set, a control shown, hidden, enabled or checked).

#include "GdiHolders.h"

#include <windows.h>

namespace driver {

class Changes {
public:
    // The events of the thread's desktop, from now on: once the thread is on
    // the wizard's desktop (a thread with a hook may no longer move).
    void WatchDesktop();
    // The probe on the thread of the wizard's window too, once per thread; a
    // wizard the probe cannot be loaded into (of another bitness) is watched
    // through the events alone.
    void WatchWizard(HWND wizard);
    // Until a change is told, or at most ms milliseconds.
    void Wait(DWORD ms);

private:
    UniqueEventHook events_;
    proxy::UniqueHandle changed_;
    proxy::UniqueModule library_;
    UniqueHook probe_;
    DWORD probedThread_ = 0;
};

}  // namespace driver
