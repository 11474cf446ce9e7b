#pragma once
// Wire bytes for tests, made by the codec's own encoder: the encoding of
// values and of a request (its id, then its arguments), and (HexText.h) the
// hexadecimal text in which scenarios and logs carry them. Only the codec's
// own tests write wire bytes by hand, to pin the format.

#include "protocol/Codec.h"
#include "protocol/MemoryStream.h"
#include "support/HexText.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// The encodings of values, one after the other.
template <typename... Values>
Bytes Encode(const Values&... values) {
    MemoryStream stream;
    if (!(wire::Write(stream, values) && ...)) throw std::length_error("a value the codec cannot send");
    return stream.Pending();
}

// A request: its id, then its arguments.
template <typename... Arguments>
Bytes Request(std::int32_t id, const Arguments&... arguments) {
    return Encode(id, arguments...);
}

}  // namespace testsupport
