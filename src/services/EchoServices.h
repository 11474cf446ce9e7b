#pragma once
// Services that touch no installer state: echoes for the UI program's own
// checks, and the install handle stored when serving began.

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace proxy {

struct TextPair {
    std::wstring first;
    std::wstring second;
    static auto Members(auto& self) { return std::tie(self.first, self.second); }
};

std::wstring EchoFirst(const wchar_t* const* texts);
std::wstring EchoWithNumber(const std::wstring& text, std::int32_t number);
TextPair EchoPairWithNumber(std::int32_t number, const std::wstring& first, const std::wstring& second);

// The installer's handle, stored by the UI program handler before it serves.
void StoreInstallHandle(MSIHANDLE install) noexcept;
MSIHANDLE GetInstallHandle();

}  // namespace proxy
