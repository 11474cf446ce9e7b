#pragma once
// Text out of the installer's string functions, read in two calls: a size
// query with an empty buffer, then on ERROR_MORE_DATA a buffer of the
// reported length plus one for the terminator.

#include "base/WideText.h"

#include <windows.h>

#include <optional>
#include <string>

namespace proxy {

// call(buffer, &length) forwards to the installer function. The text up to
// its terminator when the second call succeeded; nullopt otherwise, with the
// answer of the last call made in *status when it is given.
template <typename Call>
std::optional<WideText> ReadInstallerText(Call call, UINT* status = nullptr) {
    WideChar empty[1] = {0};
    DWORD length = 0;
    UINT answer = call(empty, &length);
    std::optional<WideText> text;
    if (answer == ERROR_MORE_DATA) {
        WideText buffer(static_cast<std::size_t>(length) + 1, u'\0');
        DWORD size = length + 1;
        answer = call(buffer.data(), &size);
        if (answer == ERROR_SUCCESS) text.emplace(buffer.c_str());
    }
    if (status) *status = answer;
    return text;
}

}  // namespace proxy
