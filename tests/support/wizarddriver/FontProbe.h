#pragma once
// What the driver and its font probe, a hook library loaded into the wizard's
// process, share. A control's font handle means nothing outside the process
// that made it (and under Wine 8 WM_GETFONT sent from another process answers
// nothing at all), so the probe reads the font inside the wizard's process
// and hands its description back through a small shared memory block.

#include <windows.h>

#include <string>

namespace driver {

// Sent to a control while the probe's hook is set on its thread: the probe
// then describes that control's font.
inline constexpr wchar_t kFontProbeMessage[] = L"WizardDriver.FontProbe";
// The hook procedure the library exports (WH_CALLWNDPROC).
inline constexpr char kFontProbeHook[] = "FontProbeHook";

// The shared block, named after the wizard's process id.
inline std::wstring FontProbeBlockName(DWORD process) { return L"WizardDriver.FontProbe." + std::to_wstring(process); }

struct FontProbeAnswer {
    LONG state;  // kAsked until the probe answers; then kFont, or kSystemFont for a control without WM_SETFONT
    LOGFONTW font;
};
inline constexpr LONG kAsked = 0, kFont = 1, kSystemFont = 2;

}  // namespace driver
