#pragma once
// The two text chores of the host: UTF-8 for its output and log, and the
// installer's two-call reading of a text (size query, then the buffer).

#include <windows.h>

#include <string>

namespace host {

std::string Utf8(const std::wstring& text);

// read(buffer, &size) is an installer call that answers ERROR_MORE_DATA with
// the length to an empty buffer; the empty text when it fails.
template <typename Read>
std::wstring ReadInstallerText(Read read) {
    DWORD length = 0;
    wchar_t empty[1] = {};
    if (read(empty, &length) != ERROR_MORE_DATA) return {};
    std::wstring text(length + 1, L'\0');
    DWORD size = length + 1;
    if (read(text.data(), &size) != ERROR_SUCCESS) return {};
    text.resize(size);
    return text;
}

}  // namespace host
