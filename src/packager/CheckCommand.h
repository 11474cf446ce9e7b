#pragma once
// check: every rule the host refuses a package for and every rule the
// MsiEmbeddedUI table's documentation sets (errors), and what installs but
// is probably wrong (warnings), one line per finding:
//   error: <where>: <what is wrong>; fix: <how>
//   warning: <where>: <what is wrong>; fix: <how>
// <where> is "row <key>" or "table MsiEmbeddedUI" or "package". Then notes,
// which change no exit code: which license the sample wizard will show
//   note: the wizard shows ...
// and how to verify a signature.

#include "packager/PackagerExit.h"

#include <string>
#include <vector>

namespace packager {

// An unstripped UI program larger than this is reported (a stripped UI
// program on the kit is about 0.5 MB, an unstripped one about 5.7 MB).
inline constexpr std::size_t kUnstrippedLimit = 1024 * 1024;

struct Finding {
    bool error = false;
    std::wstring line;  // without the "error: " or "warning: " in front
};

// The findings, or why the package cannot be read at all.
ToolResult<std::vector<Finding>> CheckPackage(const std::wstring& path);

// Prints the findings: Done when none, Warnings when only warnings, Refused with an error.
PackagerExit RunCheck(const std::wstring& path);

}  // namespace packager
