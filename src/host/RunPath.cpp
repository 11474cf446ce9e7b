#include "host/RunPath.h"

#include "common/TextCase.h"

namespace host {

using proxy::LowerAscii;
using proxy::WideText;
using proxy::Widen;

Result<RunPath> DecideRunPath(const HostOptions& options, const std::optional<PackageIdentity>& given,
                              const InstalledProducts& installed) {
    const WideText productCode = given ? given->productCode : options.target;
    if (!installed.product) {
        if (options.action == HostAction::Remove || options.action == HostAction::Repair || options.byProductCode)
            return HostFailure{ExitCode::UnknownProduct,
                               Widen("the product ") + productCode + Widen(" is not installed; nothing was changed")};
        return installed.relatedVersions.empty() ? RunPath::Install : RunPath::Upgrade;
    }
    // The installer runs the package it cached for the product; another
    // build with the same product code is refused rather than ignored.
    if (given && LowerAscii(given->packageCode) != LowerAscii(installed.product->packageCode))
        return HostFailure{ExitCode::ProductVersion,
                           Widen("another version of this product is installed (") + IdentityText(*installed.product) +
                               Widen("); this package (") + IdentityText(*given) +
                               Widen(") has the same ProductCode and cannot run over it: remove the product first, or "
                                     "give the package a new ProductCode; nothing was changed")};
    switch (options.action) {
        case HostAction::Remove: return RunPath::Remove;
        case HostAction::Repair: return RunPath::Repair;
        default: return RunPath::Maintenance;
    }
}

WideText RunPathName(RunPath path) {
    switch (path) {
        case RunPath::Install: return Widen("install");
        case RunPath::Maintenance: return Widen("change/maintenance");
        case RunPath::Repair: return Widen("repair");
        case RunPath::Remove: return Widen("remove");
        case RunPath::Upgrade: return Widen("upgrade");
    }
    // Reached only by a value outside the enumerators.
    return Widen("install");
}

WideText IdentityText(const PackageIdentity& identity) {
    return Widen("ProductCode ") + identity.productCode + Widen(", ProductVersion ") + identity.productVersion +
           Widen(", package code ") + identity.packageCode;
}

}  // namespace host
