#pragma once
// Which path of a product's life a run takes: a first installation, the
// maintenance of an installed product, a repair, a removal or an upgrade;
// or why it cannot run (the product is not installed: 1605; another build
// of it is: 1638). Decided before the package is opened, from what the
// package and the installer's registration say.

#include "base/WideText.h"
#include "host/CommandLine.h"
#include "host/Result.h"

#include <optional>
#include <vector>

namespace host {

enum class RunPath { Install, Maintenance, Repair, Remove, Upgrade };

// A package as the installer knows it.
struct PackageIdentity {
    proxy::WideText productCode;
    proxy::WideText productVersion;
    proxy::WideText packageCode;  // the summary information's revision number
};

struct InstalledProducts {
    std::optional<PackageIdentity> product;     // the product of the package, when installed (its cached package)
    std::vector<proxy::WideText> relatedVersions;  // other installed products of the package's UpgradeCode
};

// given: the package of the command line, or nothing for a product code
// (then the installed product's own package is the one that runs).
Result<RunPath> DecideRunPath(const HostOptions& options, const std::optional<PackageIdentity>& given,
                              const InstalledProducts& installed);

// "install", "change/maintenance", "repair", "remove", "upgrade".
proxy::WideText RunPathName(RunPath path);

// "ProductCode {...}, ProductVersion 1.0.0, package code {...}".
proxy::WideText IdentityText(const PackageIdentity& identity);

}  // namespace host
