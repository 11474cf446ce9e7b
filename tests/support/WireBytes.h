#pragma once
// Encodes values with the project's codec into bytes, for building requests
// and expected replies in tests.

#include "protocol/Codec.h"
#include "support/HexText.h"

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

}  // namespace testsupport
