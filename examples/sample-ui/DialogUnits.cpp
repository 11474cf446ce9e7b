#include "DialogUnits.h"

namespace wizard {

DialogUnits::DialogUnits(HFONT font) {
    HDC dc = GetDC(nullptr);
    if (!dc) return;
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    SIZE size{};
    // The average width of the alphabet: how dialog templates measure a font.
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kAlphabet, 52, &size)) {
        baseX_ = (size.cx / 26 + 1) / 2;
        baseY_ = metrics.tmHeight;
    }
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
}

}  // namespace wizard
