#include "uikit/WindowThreadDispatcher.h"

#include <windows.h>

#include <functional>

namespace uikit {
namespace {

constexpr UINT kRunWork = WM_APP + 1;
constexpr wchar_t kClassName[] = L"UIKitWindowThreadDispatcher";

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunWork) {
        try {
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
        } catch (...) {
            // Nothing may unwind through the window manager.
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassOnce() {
    static const ATOM registered = [] {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass);
    }();
    (void)registered;
}

}  // namespace

WindowThreadDispatcher::WindowThreadDispatcher() {
    RegisterClassOnce();
    // A message-only window: never shown, it only receives the work.
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
}

WindowThreadDispatcher::~WindowThreadDispatcher() {
    if (window_) DestroyWindow(window_);
}

void WindowThreadDispatcher::Run(const std::function<void()>& work) {
    // Without its window the work runs here rather than never.
    if (!window_) {
        work();
        return;
    }
    SendMessageW(window_, kRunWork, 0, reinterpret_cast<LPARAM>(&work));
}

}  // namespace uikit
