#pragma once
// The client's side of the host's default layout, the one Windows Installer
// is documented to use: the embedded UI runs in a process other than the
// client that CLIENTPROCESSID names. The client starts the installation's
// process (this program again, with the switch of InstallationProcessSwitch.h
// before the user's words), hands it the console and the log, waits for it,
// and passes on its exit code. The process is in a job that ends it when the
// client is ended; the UI programs it starts are not.

#include "host/HostLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// arguments: the user's words, as the client was given them. The
// installation's process's exit code (all 32 bits), or why it could not be
// started (1603).
Result<std::uint32_t> RunInstallationProcess(const std::vector<std::wstring>& arguments, HostLog& log);

}  // namespace host
