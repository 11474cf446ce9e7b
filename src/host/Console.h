#pragma once
// The host's lines on its standard output and error.

#include "common/Console.h"

#include <string>

namespace host {

using proxy::PrintErrorLine;
using proxy::PrintLine;
// A line to the standard error after "EmbeddedUIHost: ".
inline void PrintError(const std::wstring& text) { PrintErrorLine(L"EmbeddedUIHost: " + text); }

}  // namespace host
