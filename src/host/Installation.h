#pragma once
// One run of the host in the installation's process: opens the package,
// hosts its embedded UI as Windows Installer does, and runs the installation.

#include "host/CommandLine.h"
#include "host/HostLog.h"
#include "host/Result.h"

namespace host {

// What the run's summary line tells besides the exit code.
struct RunReport {
    std::wstring path = L"nothing run";  // install, change/maintenance, repair, remove, upgrade
    std::wstring ui = L"no UI";          // the UI the installation ran with
};

// Done (0, or 3010 when the installer asks for a restart), or why not:
// cancelled (1602), failed (1603), the product not installed (1605), the
// package not opened (1619), its MsiEmbeddedUI table not usable (1620) or
// another build of the product installed (1638). clientProcessId: the
// client's process, the installation's CLIENTPROCESSID.
Result<ExitCode> Install(const HostOptions& options, DWORD clientProcessId, HostLog& log, RunReport& report);

}  // namespace host
