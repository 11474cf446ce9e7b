#pragma once
// The two facts of a package's summary information that the tool keeps
// right: the package code (PID_REVNUMBER), by which the installer tells a
// changed package from the one it cached at installation, and the schema
// (PID_PAGECOUNT), the lowest Windows Installer version the package needs,
// times 100 (405: 4.5, the first with the MsiEmbeddedUI table).

#include "packager/PackagerExit.h"

#include <windows.h>
#include <msi.h>

#include <optional>
#include <string>

namespace packager {

// Windows Installer 4.5: older installers do not know the MsiEmbeddedUI table and install without it.
inline constexpr int kEmbeddedUISchema = 405;

struct PackageSummary {
    std::wstring packageCode;   // empty when the package has none
    std::optional<int> schema;  // none when the package does not say
};

ToolResult<PackageSummary> ReadPackageSummary(MSIHANDLE database);

// What a change wrote: the new package code, and the schema it raised from, if it did.
struct SummaryChange {
    std::wstring packageCode;
    std::optional<int> raisedFrom;
};

// A new package code, and the schema raised to kEmbeddedUISchema when lower;
// written with the database's commit.
ToolResult<SummaryChange> RenewPackageSummary(MSIHANDLE database);

// Schema 200 as "200 (Windows Installer 2.0)".
std::wstring SchemaText(int schema);

}  // namespace packager
