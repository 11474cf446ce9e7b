// EmbeddedUIPackage.exe: puts the embedded UI into a package and checks it
// (the commands and exit codes: PackagerCommandLine.h, PackagerExit.h).

#include "packager/AddCommand.h"
#include "packager/CheckCommand.h"
#include "packager/ListCommand.h"
#include "packager/PackagerConsole.h"

#include <exception>

// Runs the one command the arguments name and makes its result the exit code. A command line that
// does not parse ends with the failure's own code before any command starts.
int wmain(int argc, wchar_t** argv) {
    using namespace packager;
    try {
        // Leaves out the program's name; argc must be at least 1 for this range to be valid.
        const std::vector<std::wstring> arguments(argv + 1, argv + argc);
        const ToolResult<PackagerOptions> options = ParsePackagerCommandLine(arguments);
        if (!options) {
            PrintError(options.error().message);
            return static_cast<int>(options.error().code);
        }
        switch (options->command) {
        case Command::Help: PrintLine(PackagerUsage()); return 0;
        case Command::Add: return static_cast<int>(RunAdd(*options));
        case Command::Check: return static_cast<int>(RunCheck(options->package));
        case Command::List: return static_cast<int>(RunList(options->package));
        }
    } catch (const std::exception&) {
        PrintError(L"out of memory or an unexpected failure; the package is unchanged unless add said it was written");
    }
    // Each command returns inside the switch, so this is the way out after a caught exception:
    // exit code 6, for check and list too.
    return static_cast<int>(PackagerExit::NotWritten);
}
