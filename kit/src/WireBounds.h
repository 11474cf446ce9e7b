#pragma once
// The wire's bounds on what a program sends: a text or a list longer than the
// peer's reader takes would end the connection for good, so each is checked
// before anything is sent. The bounds are the codec's own.

#include "protocol/Codec.h"

#include <cstddef>
#include <optional>
#include <string>

namespace uikit {

// What is wrong with a text of this length, or nothing when it fits.
inline std::optional<std::wstring> TextOverBounds(std::size_t length) {
    if (length <= wire::kMaxStringUnits) return std::nullopt;
    return L"holds " + std::to_wstring(length) + L" characters, more than the " +
           std::to_wstring(wire::kMaxStringUnits) + L" a text may hold on the pipe";
}

// What is wrong with a list of this many texts, or nothing when it fits.
inline std::optional<std::wstring> ListOverBounds(std::size_t count) {
    if (count <= wire::kMaxListCount) return std::nullopt;
    return L"holds " + std::to_wstring(count) + L" texts, more than the " +
           std::to_wstring(wire::kMaxListCount) + L" a list may hold on the pipe";
}

}  // namespace uikit
