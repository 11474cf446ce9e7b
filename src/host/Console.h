#pragma once
// Lines to the host's standard output and error, as UTF-8 (a console, a
// pipe or a file alike).

#include <string>

namespace host {

void PrintLine(const std::wstring& text);
void PrintError(const std::wstring& text);  // after "EmbeddedUIHost: "
// A line to the standard error as it is, for another program's own prefix.
void PrintErrorLine(const std::wstring& text);

}  // namespace host
