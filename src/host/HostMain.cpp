// EmbeddedUIHost.exe: installs a package through its embedded UI, as
// Windows Installer does, where the installer itself does not host one.

#include "host/CommandLine.h"
#include "host/Console.h"
#include "host/HostLog.h"
#include "host/Installation.h"

#include <windows.h>

#include <vector>

using namespace host;

namespace {

// Every run ends here: a failure is told once, on the console and in the
// log, and a bad command line also shows the usage; then one summary line.
int Exit(const Result<ExitCode>& outcome, HostLog& log, const RunReport& report = {}) {
    const ExitCode code = outcome ? *outcome : outcome.error().code;
    if (!outcome) {
        PrintError(outcome.error().reason);
        log.Line(L"error: " + outcome.error().reason);
        if (code == ExitCode::BadCommandLine) PrintLine(UsageText());
    }
    const std::wstring summary = L"EmbeddedUIHost: " + report.path + L", " + report.ui + L", exit code " +
                                 std::to_wstring(static_cast<UINT>(code));
    PrintLine(summary);
    log.Line(summary);
    log.Line(L"exit code " + std::to_wstring(static_cast<UINT>(code)));
    return static_cast<int>(code);
}

// The run, its log opened with the command line.
int Run(const HostOptions& options, HostLog& log) {
    log.Line(L"command line: " + std::wstring(GetCommandLineW()));
    RunReport report;
    const Result<ExitCode> outcome = Install(options, log, report);
    return Exit(outcome, log, report);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const Result<HostOptions> options = ParseCommandLine(std::vector<std::wstring>(argv + 1, argv + argc));
    HostLog noLog;
    if (!options) return Exit(options.error(), noLog);
    if (options->action == HostAction::ShowUsage) {
        PrintLine(UsageText());
        return static_cast<int>(ExitCode::Success);
    }
    if (!options->logPath) return Run(*options, noLog);
    Result<HostLog> log = HostLog::Open(*options->logPath);
    if (!log) return Exit(log.error(), noLog);
    return Run(*options, *log);
}
