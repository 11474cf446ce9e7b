#pragma once
// Whether every visible text of a window fits its control, measured in the
// control's own font as the control draws it.

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

struct FitReport {
    // One line per visible control whose text does not fit: its id, class,
    // font and text, and the width (or height) the text needs against the room it has.
    std::vector<std::wstring> misfits;
    // The text that fits with the least room to spare across, and its figures.
    std::wstring tightest;
};

// Fields, lists and trees scroll, and are left out.
FitReport Misfits(HWND top);

}  // namespace driver
