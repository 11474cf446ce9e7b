#pragma once
// What the driver and its change probe, a hook library loaded into the
// wizard's process, share. Wine 8 tells another process of a window's
// creation and of the focus through accessibility events, but not of a text
// set, a control shown, hidden or enabled: the probe, on the wizard's thread,
// sees the messages that make those changes and sets an event the driver waits on.

#include <windows.h>

#include <string>

namespace driver {

// The hook procedure the library exports (WH_CALLWNDPROCRET).
inline constexpr char kChangeProbeHook[] = "ChangeProbeHook";

// The event (auto-reset) the probe sets, named after the wizard's process id.
inline std::wstring ChangeEventName(DWORD process) { return L"WizardDriver.Changed." + std::to_wstring(process); }

}  // namespace driver
