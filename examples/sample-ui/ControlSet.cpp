/*
 * Makes a window's child controls and lays them out from places in dialog units, converted to
 * pixels anew at each layout. Add records every control it makes in placed_, and ApplyTexts, Move
 * and Relayout work from that list. The font is held by reference, so Relayout sees new measures
 * and handles once the font object has changed.
 */
#include "ControlSet.h"

#include <commctrl.h>

namespace wizard {

HWND ControlSet::Add(const wchar_t* className, const wchar_t* text, DWORD style, int id, const Rect& place,
                     FontRole font) {
    const DWORD exStyle = (style & WS_BORDER) ? WS_EX_CLIENTEDGE : 0;
    const Rect pixels = font_.units().ToPixels(place);
    HWND control = CreateWindowExW(exStyle, className, text, (style & ~(WS_BORDER | WS_VISIBLE)) | WS_CHILD, pixels.x,
                                   pixels.y, pixels.width, pixels.height, parent_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    // A control that could not be made is not recorded, so the later walks over placed_ meet no
    // null handle.
    if (!control) return nullptr;
    // The text is kept as a pointer, not copied, so it must stay valid as long as this set, as a
    // literal does.
    placed_.push_back({control, place, font, text});
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font == FontRole::Title ? font_.title() : font_.text()),
                 FALSE);
    return control;
}

HWND ControlSet::AddLabel(const wchar_t* text, const Rect& place) {
    return Add(WC_STATICW, text, SS_LEFT, 0, place);
}

void ControlSet::ApplyTexts(const TextTable& texts) const {
    for (const Placed& placed : placed_)
        if (placed.text && *placed.text) SetWindowTextW(placed.control, texts(placed.text));
}

void ControlSet::Move(HWND control, const Rect& place) {
    for (Placed& placed : placed_)
        if (placed.control == control) {
            placed.place = place;
            Place(control, place);
        }
}

void ControlSet::Place(HWND control, const Rect& place) const {
    const Rect pixels = font_.units().ToPixels(place);
    // SWP_NOZORDER keeps the siblings' order, on which Tab and the labels rely.
    SetWindowPos(control, nullptr, pixels.x, pixels.y, pixels.width, pixels.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Painted whole at its new size: a resize repaints only what it uncovers.
    InvalidateRect(control, nullptr, TRUE);
}

void ControlSet::Relayout() const {
    for (const Placed& placed : placed_) {
        SendMessageW(placed.control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(placed.font == FontRole::Title ? font_.title() : font_.text()), TRUE);
        Place(placed.control, placed.place);
    }
}

}  // namespace wizard
