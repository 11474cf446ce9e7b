#pragma once
// Text out of the installer's string functions, read in two calls: a size
// query with an empty buffer, then on ERROR_MORE_DATA a buffer of the
// reported length plus one for the terminator. In the platform's own
// characters (WCHAR), so that a stand-in installer can serve it too.

#include <windows.h>

#include <optional>
#include <string>

namespace embeddedui {

// call(buffer, &length) forwards to the installer function. The text up to
// its terminator when the second call succeeded; nullopt otherwise, with the
// answer of the last call made in *status when it is given.
template <typename Call>
std::optional<std::basic_string<WCHAR>> ReadInstallerText(Call call, UINT* status = nullptr) {
    WCHAR empty[1] = {0};
    DWORD length = 0;
    UINT answer = call(empty, &length);
    std::optional<std::basic_string<WCHAR>> text;
    if (answer == ERROR_MORE_DATA) {
        std::basic_string<WCHAR> buffer(static_cast<std::size_t>(length) + 1, WCHAR{0});
        DWORD size = length + 1;
        answer = call(buffer.data(), &size);
        if (answer == ERROR_SUCCESS) text.emplace(buffer.c_str());
    }
    if (status) *status = answer;
    return text;
}

}  // namespace embeddedui
