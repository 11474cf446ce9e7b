// EmbeddedUIHost.exe: installs a package through its embedded UI, as
// Windows Installer does, where the installer itself does not host one.
// By default in two processes, as on Windows: the client, which reads the
// command line, and the installation's process it starts, which hosts the
// embedded UI with CLIENTPROCESSID the client's id.

#include "host/ClientWatch.h"
#include "host/CommandLine.h"
#include "host/Console.h"
#include "host/HostLog.h"
#include "host/Installation.h"
#include "host/InstallationProcess.h"
#include "host/InstallationProcessSwitch.h"
#include "host/UnixPath.h"

#include <windows.h>

#include <vector>

using namespace host;

namespace {

enum class Usage { Shown, NotShown };

// Every run ends here: a failure is told once, on the console and in the
// log, and a bad command line also shows the usage; then one summary line.
int Exit(const Result<ExitCode>& outcome, HostLog& log, const RunReport& report = {},
         Usage usage = Usage::NotShown) {
    const ExitCode code = outcome ? *outcome : outcome.error().code;
    if (!outcome) {
        PrintError(outcome.error().reason);
        log.Line(L"error: " + outcome.error().reason);
        if (usage == Usage::Shown) PrintLine(UsageText());
    }
    const std::wstring summary = L"EmbeddedUIHost: " + report.path + L", " + report.ui + L", exit code " +
                                 std::to_wstring(static_cast<UINT>(code));
    PrintLine(summary);
    log.Line(summary);
    log.Line(L"exit code " + std::to_wstring(static_cast<UINT>(code)));
    return static_cast<int>(code);
}

// The installation, in this process, with clientProcessId as its CLIENTPROCESSID.
int Run(const HostOptions& options, DWORD clientProcessId, HostLog& log) {
    RunReport report;
    const Result<ExitCode> outcome = Install(options, clientProcessId, log, report);
    return Exit(outcome, log, report);
}

// The client: the installation in a process of its own, or with /oneprocess in this one.
int RunAsClient(const HostOptions& options, const std::vector<std::wstring>& arguments, HostLog& log) {
    log.Line(L"command line: " + std::wstring(GetCommandLineW()));
    const std::wstring self = std::to_wstring(GetCurrentProcessId());
    if (options.layout == ProcessLayout::OneProcess) {
        log.Line(L"client process " + self + L", installation process " + self +
                 L" (/oneprocess: one process, for comparison only)");
        return Run(options, GetCurrentProcessId(), log);
    }
    const Result<std::uint32_t> code = RunInstallationProcess(arguments, log);
    if (!code) return Exit(code.error(), log);
    if (!IsHostExitCode(*code)) {
        // Ended from outside, or crashed: it told no summary, so the client does.
        wchar_t hex[16];
        swprintf(hex, 16, L"0x%08X", static_cast<unsigned>(*code));
        return Exit(HostFailure{static_cast<ExitCode>(*code),
                                L"the installation's process ended with exit code " + std::to_wstring(*code) + L" (" +
                                    hex + L") before it had finished: it was ended from outside, or it crashed"},
                    log, RunReport{L"unfinished", L"UI unknown"});
    }
    return static_cast<int>(*code);
}

// The installation's process: started by the client with the switch before
// the user's words, which the client has already read.
int RunAsInstallationProcess(const std::vector<std::wstring>& arguments) {
    HostLog noLog;
    const Result<InstallationProcessHandoff> handoff = ReadInstallationProcessSwitch(arguments.front());
    if (!handoff) return Exit(handoff.error(), noLog);
    Result<ClientWatch> watch = ClientWatch::Take(*handoff);
    if (!watch) return Exit(watch.error(), noLog);
    Result<HostLog> log =
        handoff->logFile ? HostLog::Adopt(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(handoff->logFile)),
                                          handoff->logClock)
                         : Result<HostLog>(HostLog());
    if (!log) return Exit(log.error(), noLog);
    watch->Start(*log);
    Result<HostOptions> options = ParseCommandLine(std::vector<std::wstring>(arguments.begin() + 1, arguments.end()));
    if (options) options = WithWindowsPaths(std::move(*options));
    if (!options) return Exit(options.error(), *log);
    return Run(*options, handoff->clientProcessId, *log);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && IsInstallationProcessSwitch(arguments.front())) return RunAsInstallationProcess(arguments);
    const Result<HostOptions> parsed = ParseCommandLine(arguments);
    HostLog noLog;
    if (!parsed) return Exit(parsed.error(), noLog, {}, Usage::Shown);
    if (parsed->action == HostAction::ShowUsage) {
        PrintLine(UsageText());
        return static_cast<int>(ExitCode::Success);
    }
    const Result<HostOptions> options = WithWindowsPaths(*parsed);
    if (!options) return Exit(options.error(), noLog);
    if (!options->logPath) return RunAsClient(*options, arguments, noLog);
    Result<HostLog> log = HostLog::Open(*options->logPath);
    if (!log) return Exit(log.error(), noLog);
    return RunAsClient(*options, arguments, *log);
}
