#pragma once
// The pure host's texts in the tests: what a text mentions, and the text
// readable in a failure message on both builds.

#include "base/WideText.h"

#include <string>
#include <string_view>

namespace hosttest {

// Each code unit beyond ASCII as '?'; enough to read a reason in a failure.
inline std::string Narrow(const proxy::WideText& text) {
    std::string narrow;
    for (const proxy::WideChar c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
    return narrow;
}

inline bool Mentions(const proxy::WideText& text, std::string_view ascii) {
    return text.find(proxy::Widen(ascii)) != proxy::WideText::npos;
}

}  // namespace hosttest
