/*
 * Answers DPI questions through newer user32 functions where they exist and through older calls
 * where they do not. Each public function has User32 look up its entry point once, keeps the
 * pointer in a static, and falls back when the pointer is null or the call fails. SystemDpi is the
 * last resort and gives kDefaultDpi when the screen tells nothing.
 */
#include "Dpi.h"

namespace wizard {

namespace {

template <typename Function>
Function User32(const char* name) {
    // GetModuleHandleW adds no reference to the module, so there is nothing to free.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = User32<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
    return dpi ? dpi : SystemDpi();
}

RECT FrameAround(const RECT& client, DWORD style, DWORD exStyle, UINT dpi) {
    using ForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto forDpi = User32<ForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame = client;
    if (!forDpi || !forDpi(&frame, style, FALSE, exStyle, dpi)) {
        // Starts again from the client rectangle, since a failed call may have left frame changed.
        frame = client;
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    return frame;
}

NONCLIENTMETRICSW MetricsForDpi(UINT dpi) {
    using ForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi = User32<ForDpiFunction>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) return metrics;
    // The system's metrics are for the system's DPI: scaled to the one asked for.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        metrics.lfMessageFont = LOGFONTW{};
        metrics.lfMessageFont.lfHeight = -12;
        lstrcpynW(metrics.lfMessageFont.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    }
    const UINT system = SystemDpi();
    // Only the message font is scaled, the other metrics stay at the system's DPI: a height of -12
    // at 96 becomes -18 at 144.
    if (system != dpi) metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
    return metrics;
}

}  // namespace wizard
