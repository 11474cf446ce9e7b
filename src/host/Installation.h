#pragma once
// One run of the host: opens the package, hosts its embedded UI as Windows
// Installer does, runs the installation and answers the exit code.

#include "host/CommandLine.h"
#include "host/HostLog.h"

#include <windows.h>

namespace host {

// 0, or ERROR_INSTALL_USEREXIT, ERROR_INSTALL_FAILURE, ERROR_INSTALL_PACKAGE_OPEN_FAILED,
// ERROR_INSTALL_PACKAGE_INVALID (and ERROR_SUCCESS_REBOOT_REQUIRED when the installer says so).
UINT Install(const HostOptions& options, HostLog& log);

}  // namespace host
