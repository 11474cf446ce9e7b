#pragma once
// Encodes values with the project's codec into bytes, for building requests
// and expected replies in tests.

#include "protocol/Codec.h"

#include <cstdint>
#include <string>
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

inline std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace testsupport
