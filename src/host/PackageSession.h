#pragma once
// An installer session of the package, as each phase opens its own: the
// package opened with the installer's own UI off, CLIENTPROCESSID naming the
// client, and the properties the phase starts from.

#include "common/MsiHandleHolder.h"
#include "host/HandOff.h"
#include "host/HostLog.h"
#include "host/Result.h"

#include <windows.h>

#include <string>

namespace host {

// phase: how the log names the phase ("UI phase", "execution"). A refusal
// because another version is installed is 1638, any other 1619.
Result<proxy::UniqueMsiHandle> OpenPackageSession(const std::wstring& package, DWORD clientProcessId,
                                                  const PropertyList& properties, const std::wstring& phase,
                                                  HostLog& log);

}  // namespace host
