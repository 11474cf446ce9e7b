#pragma once
// Whether every visible text of a window fits its control, measured in the
// control's own font as the control draws it.

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

// One line per visible control whose text does not fit: its id, class and
// text, and the width (or height) the text needs against the room it has.
// Fields, lists and trees scroll, and are left out.
std::vector<std::wstring> Misfits(HWND top);

}  // namespace driver
