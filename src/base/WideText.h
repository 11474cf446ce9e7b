#pragma once
// UTF-16 text in the form the platform uses: wchar_t is 16 bits on Windows,
// so the library's texts are the installer's own; the native build of the
// pure logic uses char16_t, which has the same width.

#include <string>
#include <string_view>
#include <vector>

namespace proxy {

#ifdef _WIN32
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif
static_assert(sizeof(WideChar) == 2, "texts on the wire are UTF-16 code units");

using WideText = std::basic_string<WideChar>;
using WideTextView = std::basic_string_view<WideChar>;
using WideTextList = std::vector<WideText>;

// Widens 7-bit text code unit by code unit; for literals shared by both builds.
inline WideText Widen(std::string_view ascii) {
    return WideText(ascii.begin(), ascii.end());
}

// Signed decimal text of a number: a minus sign for negative values, no fill.
inline WideText DecimalText(long long value) { return Widen(std::to_string(value)); }
// Unsigned decimal text of a 32-bit number.
inline WideText UnsignedDecimalText(unsigned long value) { return Widen(std::to_string(value)); }
// A 32-bit number as "0x" and eight upper-case hexadecimal digits, as message
// types, filters and HRESULTs are shown.
inline WideText HexText(unsigned long value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return Widen(text);
}

}  // namespace proxy
