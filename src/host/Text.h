#pragma once
// UTF-8 for the host's output and log.

#include <windows.h>

#include <string>

namespace host {

std::string Utf8(const std::wstring& text);

}  // namespace host
