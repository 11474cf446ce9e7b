#pragma once
// Byte and text literals for the protocol tests, and the ways one input is
// cut into pieces: whole, and at every offset into two pieces, and byte by byte.

#include "base/WideText.h"
#include "protocol/MemoryStream.h"
#include "support/WireBytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Spaced hex, so that a failed comparison of wire bytes reads byte by byte.
inline std::string ToHex(const Bytes& bytes) { return Hex(bytes, " "); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A text of the given UTF-16 code units.
inline proxy::WideText Units(std::initializer_list<unsigned> units) {
    proxy::WideText text;
    for (unsigned unit : units) text.push_back(static_cast<proxy::WideChar>(unit));
    return text;
}

inline proxy::WideText W(std::string_view ascii) { return proxy::Widen(ascii); }

// Piece boundaries for an input of the given size: one piece, every split
// into two, and one piece per byte.
inline std::vector<std::vector<std::size_t>> PieceLayouts(std::size_t size) {
    std::vector<std::vector<std::size_t>> layouts{{}};
    for (std::size_t cut = 1; cut < size; ++cut) layouts.push_back({cut});
    if (size > 2) {
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < size; ++cut) everyByte.push_back(cut);
        layouts.push_back(everyByte);
    }
    return layouts;
}

inline std::string LayoutName(const std::vector<std::size_t>& cuts) {
    if (cuts.empty()) return "one piece";
    std::string name = "pieces cut at";
    for (std::size_t cut : cuts) name += " " + std::to_string(cut);
    return name;
}

}  // namespace testsupport
