#pragma once
// How EmbeddedUIPackage ends: its exit codes (docs/authoring.md lists them)
// and a failure, the code with the sentence that explains it.

#include "embeddedui/Outcome.h"

#include <string>

namespace packager {

enum class PackagerExit : int {
    Done = 0,            // add or list done; check found nothing (after add too)
    Warnings = 1,        // check: the package installs, but probably not as meant; add: written, with such findings
    Refused = 2,         // the host refuses the package (its exit 1620), or would after add; check: a null filter on
                         // the DLL row, or a DLL the installer cannot load or call
    BadCommandLine = 3,  // an unknown switch, a missing value, a value that is no number
    BadInput = 4,        // add: a UI program, proxy or resource that is missing, no PE image of the right kind
                         // (the proxy: a 32-bit DLL with the three entry points) or badly named
    BadPackage = 5,      // missing, not an installer database, read-only, open elsewhere, a foreign MsiEmbeddedUI table
    NotWritten = 6,      // add: a step failed; nothing was committed
};

struct ToolFailure {
    PackagerExit code = PackagerExit::NotWritten;
    std::wstring message;  // a sentence without the program's name
};

template <typename T>
using ToolResult = embeddedui::Outcome<T, ToolFailure>;

}  // namespace packager
