#pragma once
// Dialog units of a font, as a dialog template has them: a horizontal unit is
// a quarter of the font's average character width, a vertical one an eighth
// of its height. Layout in these units scales with the user's font and DPI.
// Plain C++ without Windows: the font is measured by MessageFont.

namespace wizard {

// A rectangle in dialog units, or in pixels once converted.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class DialogUnits {
public:
    // What a dialog's base units are for the font at 96 DPI with the system font.
    DialogUnits() = default;
    // From the font's measures in pixels: the width of the 52 letters A-Z,
    // a-z, and the character height (TEXTMETRIC's tmHeight).
    static DialogUnits FromFont(int alphabetWidth, int height) noexcept;

    int X(int units) const noexcept { return Scale(units, baseX_, 4); }
    int Y(int units) const noexcept { return Scale(units, baseY_, 8); }
    Rect ToPixels(const Rect& units) const noexcept { return {X(units.x), Y(units.y), X(units.width), Y(units.height)}; }
    // The horizontal units that take at least this many pixels.
    int UnitsAcross(int pixels) const noexcept;
    int baseX() const noexcept { return baseX_; }
    int baseY() const noexcept { return baseY_; }

private:
    // units * base / divisor, rounded half away from zero as a dialog rounds.
    static int Scale(int units, int base, int divisor) noexcept;

    int baseX_ = 8;
    int baseY_ = 16;
};

}  // namespace wizard
