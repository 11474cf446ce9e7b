#pragma once
// add: writes the proxy row, the UI program as CorvelUI.exe and the resource
// rows into a package, with a new package code (and the schema that the
// table needs), in one transaction that is committed only when every step
// has succeeded and the rows pass the host's rules; then it removes the data
// of the rows it replaced.

#include "packager/PackagerCommandLine.h"

namespace packager {

// The rows written, one line each; then check's findings of the result,
// which make the exit code Warnings when there are any.
PackagerExit RunAdd(const PackagerOptions& options);

}  // namespace packager
