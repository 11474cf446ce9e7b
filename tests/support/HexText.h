#pragma once
// Bytes as hexadecimal text and back, for scenarios and logs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Two upper-case digits a byte, with between written between bytes.
inline std::string Hex(const std::vector<std::uint8_t>& bytes, std::string_view between = {}) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto b : bytes) {
        if (!text.empty()) text += between;
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// "02 00 00 00 41 00" or "0200000041 00": hexadecimal bytes; every other
// character is ignored.
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : hex) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace testsupport
