/*
 * Converts in two passes, the first measuring the bytes and the second filling a string of that
 * size.
 */
#include "common/Utf8.h"

#include <windows.h>

namespace proxy {

std::string Utf8(std::wstring_view text) {
    // WideCharToMultiByte fails on a zero length.
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace proxy
