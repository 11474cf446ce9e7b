#pragma once
// The paths the command line gives (/i, /x, /f, /l) as the host opens them.
// Under Wine a person at a Linux shell writes an absolute Unix path
// ("/tmp/a.msi"); Wine maps it to a Windows path of its own ("Z:\tmp\a.msi"),
// which is what the installer must be given. Windows has no such mapping, and
// there every path stays as written.

#include "host/CommandLine.h"
#include "host/Result.h"

#include <string>

namespace host {

// The options with each path that starts with a single '/' and does not exist
// as written replaced by the Windows path Wine maps it to, when that names an
// existing package (or, for the log, an existing folder). Such a path that
// names nothing fails with 1639 and says how to write it.
Result<HostOptions> WithWindowsPaths(HostOptions options);

}  // namespace host
