#pragma once
// The command line the installer starts a UI program with.

#include "uikit/Result.h"

#include <string_view>

namespace uikit {

struct CommandLine {
    // The installer's process: only it may connect, and only it may serve requests.
    unsigned long installerProcessId = 0;
};

// Parses a whole command line (GetCommandLineW()): the program's name (any,
// quoted or not), the switch /embeddedui (any case), one decimal process id
// from 1 to 4294967295, and nothing after it. Anything else fails with
// Failure::BadCommandLine and a message fit to print; nothing is created.
Result<CommandLine> ParseCommandLine(std::wstring_view commandLine);

}  // namespace uikit
