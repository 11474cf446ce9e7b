#pragma once
// UTF-8 for the texts that leave as bytes: the diagnostic log, the host's
// console and log.

#include <string>
#include <string_view>

namespace proxy {

// The text as UTF-8; empty when it cannot be converted.
std::string Utf8(std::wstring_view text);

}  // namespace proxy
