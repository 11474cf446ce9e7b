#pragma once
// The execution of an installation, as Windows Installer runs it in its
// server: a fresh session of the package with the hand-off's properties,
// INSTALL run in it (so InstallExecuteSequence runs AppSearch, the package's
// own actions and costing afresh), every message on the route to the
// embedded UI, and the installer's answer judged.

#include "host/HandOff.h"
#include "host/HostLog.h"
#include "host/MessageRoute.h"
#include "host/Result.h"

#include <windows.h>

#include <string>

namespace host {

// internalUILevel: the installer's own UI level from now on (0: unchanged).
Result<ExitCode> Execute(const std::wstring& package, DWORD clientProcessId, const HandOff& handOff,
                         DWORD internalUILevel, MessageRoute& route);

}  // namespace host
