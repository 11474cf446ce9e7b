#pragma once
// The DPI a window is shown at, and the system's metrics for it. Windows 10
// (1607) and later answer per window and per monitor; older systems, and any
// that lack the functions, answer the system's DPI. The functions are looked
// up at run time, so the program starts on every system.

#include <windows.h>

namespace wizard {

inline constexpr UINT kDefaultDpi = 96;

// The window's DPI; the system's when the system has no DPI per window.
UINT WindowDpi(HWND window);

// The window rectangle around a client rectangle, with the frame as thick as it is at dpi.
RECT FrameAround(const RECT& client, DWORD style, DWORD exStyle, UINT dpi);

// The non-client metrics (the message font among them) at dpi.
NONCLIENTMETRICSW MetricsForDpi(UINT dpi);

}  // namespace wizard
