#pragma once
// What every part of the driver uses: the failure a command ends with, its
// output, and reading the windows of another process.

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

// A failed command: the driver ends with exit code 1 and this line.
struct Failed {
    std::wstring what;
};

// A line on standard output, in UTF-8.
void Print(const std::wstring& line);
// A text's line breaks shown as " | ".
std::wstring OneLine(const std::wstring& text);

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
LONG StyleOf(HWND window);
bool IsClass(HWND window, const wchar_t* name);
// A message sent with a bound, so that a hung wizard fails the command instead of holding it.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// The window's direct children in z-order, the order in which MSAA and the Tab key see them.
std::vector<HWND> ChildrenOf(HWND window);

}  // namespace driver
