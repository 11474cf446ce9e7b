/*
 * Turns UTF-8 and UTF-16 bytes into wide strings, with one shared helper that writes a code point
 * as a single wchar_t or, where wchar_t is 16 bits, as a surrogate pair. UTF-8 input is refused
 * whole at its first invalid sequence; UTF-16 input is kept, with a replacement character for what
 * cannot be paired.
 */
#include "Utf8.h"

namespace wizard {

namespace {

void Append(std::wstring& out, char32_t code) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(code);
}

}  // namespace

std::string_view WithoutUtf8Bom(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
}

std::optional<std::wstring> DecodeUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
        else return std::nullopt;
        if (i + static_cast<std::size_t>(length) > bytes.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length. C0 80 has length 2 but decodes to 0, below 0x80, so this
        // overlong form is refused.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        Append(out, code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::wstring DecodeUtf16(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2 + 1);
    auto unit = [&](std::size_t i) -> char32_t {
        return static_cast<unsigned char>(bytes[i]) | (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t first = unit(i);
        // The bound makes sure both bytes of the second unit exist before they are read.
        if (first >= 0xD800 && first <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t second = unit(i + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                Append(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                i += 2;
                continue;
            }
        }
        // After a high surrogate without its partner, the next unit is read again on its own, so
        // no valid character is lost.
        Append(out, first >= 0xD800 && first <= 0xDFFF ? 0xFFFD : first);
    }
    if (i < bytes.size()) out += static_cast<wchar_t>(0xFFFD);
    return out;
}

}  // namespace wizard
