#pragma once
// The run path as the machine decides it: the package's file read before the
// installer opens it, the installer's registration of the product and of its
// UpgradeCode, and the package that actually runs (for a product code, the
// installer's cached package).

#include "host/CommandLine.h"
#include "host/HandOff.h"
#include "host/HostLog.h"
#include "host/Result.h"
#include "host/RunPath.h"

#include <windows.h>
#include <msi.h>

#include <string>

namespace host {

struct FoundRun {
    RunPath path = RunPath::Install;
    std::wstring opened;         // the package the installer opens
    InstalledProducts installed;
    PropertyList given;          // the action's, the host's own and the command line's properties, in that order
};

Result<FoundRun> FindRun(const HostOptions& options, HostLog& log);

// The identity of an open package's database.
PackageIdentity IdentityOf(MSIHANDLE database);

}  // namespace host
