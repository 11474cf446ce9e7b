#pragma once
// add: writes the proxy row, the UI program as CorvelUI.exe and the resource
// rows into a package, in one transaction that is committed only when every
// step has succeeded and the rows pass the host's rules.

#include "packager/PackagerCommandLine.h"

namespace packager {

// The rows written, one line each; then check's findings of the result.
PackagerExit RunAdd(const PackagerOptions& options);

}  // namespace packager
