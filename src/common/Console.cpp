/*
 * Converts a line and its newline to UTF-8 and writes the bytes straight to the chosen standard
 * handle, past the C runtime's streams and their buffers.
 */
#include "common/Console.h"

#include "common/Utf8.h"

#include <windows.h>

namespace proxy {
namespace {

void Write(DWORD which, const std::wstring& text) {
    const std::string bytes = Utf8(text + L"\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void PrintLine(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text); }
void PrintErrorLine(const std::wstring& text) { Write(STD_ERROR_HANDLE, text); }

}  // namespace proxy
