#pragma once
// The accessible name of every visible control of a window, as a screen
// reader asks for it, and the value of its progress bars.

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

struct NameReport {
    std::vector<std::wstring> lines;      // each control: its name, and a progress bar's value
    std::vector<std::wstring> unnamed;    // each control without a name
};

NameReport AccessibleNames(HWND top);

}  // namespace driver
