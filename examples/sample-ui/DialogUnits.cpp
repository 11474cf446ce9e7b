#include "DialogUnits.h"

namespace wizard {

DialogUnits DialogUnits::FromFont(int alphabetWidth, int height) noexcept {
    DialogUnits units;
    // The average width of the alphabet, rounded: how dialog templates measure a font.
    if (alphabetWidth > 0) units.baseX_ = (alphabetWidth / 26 + 1) / 2;
    if (height > 0) units.baseY_ = height;
    if (units.baseX_ < 1) units.baseX_ = 1;
    return units;
}

int DialogUnits::UnitsAcross(int pixels) const noexcept {
    if (pixels <= 0) return 0;
    int units = static_cast<int>((static_cast<long long>(pixels) * 4 + baseX_ - 1) / baseX_);
    while (units > 0 && X(units - 1) >= pixels) --units;  // the fewest whose rounded width reaches it
    return units;
}

int DialogUnits::Scale(int units, int base, int divisor) noexcept {
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace wizard
