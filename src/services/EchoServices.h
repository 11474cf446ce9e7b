#pragma once
// Services that touch no installer state: echoes for the UI program's own
// checks, and the install handle stored when serving began.

#include "base/WideText.h"

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace proxy {

struct TextPair {
    WideText first;
    WideText second;
    static auto Members(auto& self) { return std::tie(self.first, self.second); }
};

WideText EchoFirst(const WideChar* const* texts);
WideText EchoWithNumber(const WideText& text, std::int32_t number);
TextPair EchoPairWithNumber(std::int32_t number, const WideText& first, const WideText& second);

// The installer's handle, stored by the UI program handler before it serves.
void StoreInstallHandle(MSIHANDLE install) noexcept;
MSIHANDLE GetInstallHandle();

}  // namespace proxy
