#pragma once
// One run of the host: opens the package, hosts its embedded UI as Windows
// Installer does, and runs the installation.

#include "host/CommandLine.h"
#include "host/HostLog.h"
#include "host/Result.h"

namespace host {

// Installed (0, or 3010 when the installer asks for a restart), or why not:
// cancelled (1602), failed (1603), the package not opened (1619) or its
// MsiEmbeddedUI table not usable (1620).
Result<ExitCode> Install(const HostOptions& options, HostLog& log);

}  // namespace host
