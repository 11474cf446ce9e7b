#pragma once
// The holder of every GDI object the wizard makes (fonts, bitmaps, brushes):
// it deletes the object when it goes, so no code deletes one by hand.
//   GdiObject<HFONT> font(CreateFontIndirectW(&logFont));
//   if (!font) ...; SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
// A control does not own the font or bitmap it is given: its holder must
// outlive the control's use of it.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace wizard {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};

template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

}  // namespace wizard
