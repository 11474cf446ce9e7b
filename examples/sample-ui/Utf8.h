#pragma once
// Reading the UTF-8 and UTF-16 bytes of the package's files into the wide
// strings Windows shows. Portable: wchar_t is UTF-16 on Windows and UTF-32
// natively, where the tests run.

#include <optional>
#include <string>
#include <string_view>

namespace wizard {

// The text of UTF-8 bytes; nothing when they are not valid UTF-8 (a stray
// byte, a cut sequence, an overlong form, a surrogate).
std::optional<std::wstring> DecodeUtf8(std::string_view bytes);

// The text of little-endian UTF-16 bytes (without their byte-order mark); an
// odd last byte and unpaired surrogates become U+FFFD.
std::wstring DecodeUtf16(std::string_view bytes);

// The bytes without a leading UTF-8 byte-order mark.
std::string_view WithoutUtf8Bom(std::string_view bytes);

}  // namespace wizard
