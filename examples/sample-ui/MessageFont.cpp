/*
 * Makes the message font and its bold title for one DPI and measures the dialog units from the
 * text font. Each successful Create moves the current pair to the retired one before storing the
 * new, so handles that controls still hold outlive one change.
 */
#include "MessageFont.h"

#include "Dpi.h"

#include <utility>

namespace wizard {

namespace {

DialogUnits Measure(HFONT font) {
    HDC dc = GetDC(nullptr);
    if (!dc) return {};
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    SIZE size{};
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    DialogUnits units;
    if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kAlphabet, 52, &size))
        units = DialogUnits::FromFont(size.cx, metrics.tmHeight);
    // The font must leave the DC before the DC is released.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return units;
}

}  // namespace

bool MessageFont::Create(UINT dpi) {
    const NONCLIENTMETRICSW metrics = MetricsForDpi(dpi);
    GdiObject<HFONT> text(CreateFontIndirectW(&metrics.lfMessageFont));
    // Returning before any member changes keeps the previous fonts, units and DPI together.
    if (!text) return false;
    LOGFONTW title = metrics.lfMessageFont;
    title.lfWeight = FW_BOLD;
    // A quarter larger, whatever the sign: -12 becomes -15.
    title.lfHeight = title.lfHeight * 5 / 4;
    GdiObject<HFONT> titleFont(CreateFontIndirectW(&title));
    units_ = Measure(text.get());
    retiredText_ = std::move(text_);
    retiredTitle_ = std::move(title_);
    text_ = std::move(text);
    title_ = std::move(titleFont);
    dpi_ = dpi;
    return true;
}

}  // namespace wizard
