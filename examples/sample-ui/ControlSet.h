#pragma once
// The window's child controls with their places in dialog units: made in
// the order a reader meets them (which is the Tab order), and laid out again
// from the same places when the font or the DPI changes.

#include "DialogUnits.h"
#include "MessageFont.h"
#include "TextTable.h"

#include <windows.h>

#include <vector>

namespace wizard {

enum class FontRole { Text, Title };

class ControlSet {
public:
    ControlSet(HWND parent, HINSTANCE instance, const MessageFont& font) : parent_(parent), instance_(instance), font_(font) {}

    // A child control at place; WS_BORDER stands for the sunken edge of a field.
    // Hidden until shown (the window shows each page's own). A text from
    // Strings.h is the control's own, and ApplyTexts replaces it by the package's.
    HWND Add(const wchar_t* className, const wchar_t* text, DWORD style, int id, const Rect& place,
             FontRole font = FontRole::Text);
    // A label: a static whose text names the control made next (accessibility
    // tools take an unnamed control's name from the static before it) and
    // whose mnemonic moves the focus to it.
    HWND AddLabel(const wchar_t* text, const Rect& place);
    // Every control's own text, as the package's texts have it.
    void ApplyTexts(const TextTable& texts) const;
    // Moves a control to another place, kept for the next layout.
    void Move(HWND control, const Rect& place);
    // Every control at its place, in the font as it is now.
    void Relayout() const;
    const DialogUnits& units() const { return font_.units(); }

private:
    void Place(HWND control, const Rect& place) const;

    struct Placed {
        HWND control;
        Rect place;
        FontRole font;
        const wchar_t* text;  // the built-in text, or empty
    };
    HWND parent_;
    HINSTANCE instance_;
    const MessageFont& font_;
    std::vector<Placed> placed_;
};

}  // namespace wizard
