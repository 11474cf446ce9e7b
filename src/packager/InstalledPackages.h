#pragma once
// The machine's installed products, as the installer registered them: which
// of them were installed from a package of a given package code. The
// installer runs its cached copy for a package of that code, not the file given.

#include <string>
#include <vector>

namespace packager {

struct InstalledPackage {
    std::wstring productCode;
    std::wstring cachedPackage;  // the installer's copy (LocalPackage); empty when not registered
};

// The products whose registered package code is packageCode (case does not count).
std::vector<InstalledPackage> ProductsInstalledWithPackageCode(const std::wstring& packageCode);

}  // namespace packager
