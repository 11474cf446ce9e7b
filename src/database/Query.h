#pragma once
// Views with bound parameters, and text out of the installer.

#include "common/Holders.h"
#include "common/WideText.h"

#include <string>

namespace proxy {

// Opens query on database and executes it with whereValues bound, in order, to
// its ? markers. The view is left in view also when the execute fails.
bool OpenAndExecute(MSIHANDLE database, const std::wstring& query, const WideTextList& whereValues,
                    UniqueMsiHandle& view);

// The two-call text read of the installer's string functions: a size query
// with an empty buffer, then on ERROR_MORE_DATA a buffer of that length plus
// one. call(buffer, &length) forwards to the installer function.
struct TextRead {
    UINT status = ERROR_SUCCESS;  // the answer of the last call made
    bool buffered = false;        // the second call was made
    std::wstring buffer;          // what the second call wrote, terminator slot included
    DWORD length = 0;             // the length the last call reported
    // The text up to its first terminator.
    std::wstring UpToTerminator() const { return std::wstring(buffer.c_str()); }
    // The first count characters of the buffer, as far as it reaches.
    std::wstring Prefix(DWORD count) const { return buffer.substr(0, count); }
};

template <typename Call>
TextRead ReadInstallerText(Call call) {
    TextRead read;
    wchar_t empty[1] = {0};
    DWORD length = 0;
    read.status = call(empty, &length);
    read.length = length;
    if (read.status != ERROR_MORE_DATA) return read;
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD size = length + 1;
    read.status = call(buffer.data(), &size);
    read.length = size;
    read.buffered = true;
    read.buffer = std::move(buffer);
    return read;
}

// One record field as text, with an HRESULT-style status: E_INVALIDARG for the
// record 0, HRESULT_FROM_WIN32 of the installer's answer otherwise.
HRESULT ReadRecordString(MSIHANDLE record, UINT field, std::wstring& text);

// The first primary-key column of table, or the empty text.
std::wstring FirstPrimaryKey(MSIHANDLE database, const std::wstring& table);

}  // namespace proxy
