#pragma once
// Path texts as the temporary folder code hands them out: no long-path
// prefix, no trailing backslash, and runs of backslashes collapsed.

#include "base/WideText.h"

namespace proxy {

// True when prefix is not empty and text begins with it, code unit by code unit.
bool StartsWith(WideTextView text, WideTextView prefix);

// \\?\UNC\server\share becomes \\server\share; \\?\C:\x becomes C:\x.
WideText StripLongPathPrefix(WideTextView path);

// Only the backslash is a separator here: trailing ones go, a UNC path keeps
// its two leading ones, any other leading one goes, and every run inside the
// path becomes one.
WideText NormalizeSeparators(WideTextView path);

WideText NormalizePath(WideTextView path);

}  // namespace proxy
