/*
 * Reads the wizard's windows from outside and writes the driver's output. Messages to the wizard
 * go out with a five-second limit, and a call that gets no answer returns an empty text or zero
 * rather than an error.
 */
#include "Driver.h"

#include <cstdio>
#include <cwchar>

namespace driver {

void Print(const std::wstring& line) {
    const std::wstring withEnd = line + L"\n";
    // The first call only measures: "é" and the line end take 3 bytes in UTF-8.
    const int size = WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), static_cast<int>(withEnd.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), static_cast<int>(withEnd.size()), bytes.data(), size, nullptr,
                        nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::wstring OneLine(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        // Dropping the carriage return makes "a\r\nb" come out as "a | b", with one separator.
        if (c == L'\r') continue;
        if (c == L'\n') out += L" | ";
        else out += c;
    }
    return out;
}

std::wstring TextOf(HWND window) {
    // Zeroed, so a timeout reads as an empty text; longer texts are cut to 8191 characters.
    wchar_t buffer[8192] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        5000, &copied);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

LONG StyleOf(HWND window) { return GetWindowLongW(window, GWL_STYLE); }

bool IsClass(HWND window, const wchar_t* name) { return _wcsicmp(ClassOf(window).c_str(), name) == 0; }

LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A caller cannot tell a timeout from a real answer of 0.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

}  // namespace driver
