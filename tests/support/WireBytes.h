#pragma once
// Encodes values with the project's codec into bytes, for building requests
// and expected replies in tests.

#include "protocol/Codec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ByteCollector final : public proxy::ByteStream {
public:
    std::vector<std::uint8_t> bytes;

protected:
    bool DoWrite(const void* data, std::size_t count) noexcept override {
        auto* b = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), b, b + count);
        return true;
    }
    bool DoRead(void*, std::size_t) noexcept override { return false; }
    bool DoFlush() noexcept override { return true; }
};

// The encodings of values, one after the other.
template <typename... Values>
std::vector<std::uint8_t> Encode(const Values&... values) {
    ByteCollector collector;
    (void)(proxy::wire::Write(collector, values) && ...);
    return collector.bytes;
}

// A request: its id, then its arguments.
template <typename... Arguments>
std::vector<std::uint8_t> Request(std::int32_t id, const Arguments&... arguments) {
    return Encode(id, arguments...);
}

inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto b : bytes) {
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
