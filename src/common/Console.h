#pragma once
// Lines to a program's standard output and error, as UTF-8 (a console, a
// pipe or a file alike).

#include <string>

namespace proxy {

void PrintLine(const std::wstring& text);
// A line to the standard error as it is, after the program's own prefix if it has one.
void PrintErrorLine(const std::wstring& text);

}  // namespace proxy
