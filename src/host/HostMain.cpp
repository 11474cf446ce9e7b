// EmbeddedUIHost.exe: installs a package through its embedded UI, as
// Windows Installer does, where the installer itself does not host one.

#include "host/CommandLine.h"
#include "host/Console.h"
#include "host/HostLog.h"
#include "host/Installation.h"

#include <windows.h>

#include <variant>
#include <vector>

using namespace host;

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (std::holds_alternative<UsageRequest>(parsed)) {
        PrintLine(UsageText());
        return 0;
    }
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        PrintError(error->message);
        PrintLine(UsageText());
        return ERROR_INVALID_COMMAND_LINE;
    }
    const auto& options = std::get<HostOptions>(parsed);
    HostLog log;
    if (options.logPath && !log.Open(*options.logPath)) {
        PrintError(L"cannot write the log file " + *options.logPath);
        return ERROR_INSTALL_LOG_FAILURE;
    }
    log.Line(L"command line: " + std::wstring(GetCommandLineW()));
    const UINT exitCode = Install(options, log);
    log.Line(L"exit code " + std::to_wstring(exitCode));
    return static_cast<int>(exitCode);
}
