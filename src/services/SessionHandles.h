#pragma once
// Installer handles that serving hands to the UI program and that only the
// end of serving can close: the program may use them in any later request,
// and no request can use them once serving has ended.

#include <windows.h>
#include <msi.h>

namespace proxy {

// Request 21: the installation's active database, kept until serving ends.
MSIHANDLE OpenActiveDatabase(MSIHANDLE install);

// Closes every handle handed out since the last call.
void CloseSessionHandles() noexcept;

}  // namespace proxy
