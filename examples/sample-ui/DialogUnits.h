#pragma once
// Layout in dialog units of the system's message font, as a dialog template
// would have it, so the wizard scales with the user's font and DPI.

#include <windows.h>

namespace wizard {

class DialogUnits {
public:
    explicit DialogUnits(HFONT font);
    int X(int units) const noexcept { return MulDiv(units, baseX_, 4); }
    int Y(int units) const noexcept { return MulDiv(units, baseY_, 8); }

private:
    int baseX_ = 8;
    int baseY_ = 16;
};

}  // namespace wizard
