#pragma once
// The system's message font at one DPI, its bold title size, and its dialog
// units, measured once: made again only when the DPI or the system's font
// changes.

#include "DialogUnits.h"
#include "GdiObject.h"

#include <windows.h>

namespace wizard {

class MessageFont {
public:
    // The font at dpi; false when Windows made none (the controls then keep the system font).
    bool Create(UINT dpi);
    HFONT text() const noexcept { return text_.get(); }
    HFONT title() const noexcept { return title_.get(); }
    const DialogUnits& units() const noexcept { return units_; }
    UINT dpi() const noexcept { return dpi_; }

private:
    GdiObject<HFONT> text_, title_;
    // The fonts before the last change: the controls may still draw with
    // them until they are given the new ones, so they go one change later.
    GdiObject<HFONT> retiredText_, retiredTitle_;
    DialogUnits units_;
    UINT dpi_ = 0;
};

}  // namespace wizard
