#pragma once
// The tool's lines: findings and rows to the standard output, failures to
// the standard error after the tool's name (UTF-8, as the host writes).

#include "common/Console.h"

#include <string>

namespace packager {

inline void PrintLine(const std::wstring& text) { proxy::PrintLine(text); }
inline void PrintError(const std::wstring& text) { proxy::PrintErrorLine(L"EmbeddedUIPackage: " + text); }

}  // namespace packager
