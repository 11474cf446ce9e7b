#pragma once
// The command line the installer starts a UI program with.

#include "uikit/Result.h"

#include <string_view>

namespace uikit {

struct CommandLine {
    // The installer's client process (its CLIENTPROCESSID): the pipes are
    // named after it, and its end ends the session. The peer on both pipes
    // is the process that started the program, wherever the installer runs
    // its embedded UI (on Windows, not in the client).
    unsigned long installerProcessId = 0;
};

// Parses a whole command line (GetCommandLineW()): the program's name (any,
// quoted or not), the switch /embeddedui (any case), one decimal process id
// from 1 to 4294967295, and nothing after it. Anything else fails with
// Failure::BadCommandLine and a message fit to print; nothing is created.
Result<CommandLine> ParseCommandLine(std::wstring_view commandLine);

}  // namespace uikit
