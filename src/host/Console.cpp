#include "host/Console.h"

#include <windows.h>

namespace host {
namespace {

void Write(DWORD which, const std::wstring& text) {
    const std::wstring line = text + L"\n";
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void PrintLine(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text); }
void PrintError(const std::wstring& text) { Write(STD_ERROR_HANDLE, L"EmbeddedUIHost: " + text); }

}  // namespace host
