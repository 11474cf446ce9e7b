#include "packager/InstalledPackages.h"

#include "common/TextCase.h"
#include "embeddedui/InstallerText.h"

#include <windows.h>
#include <msi.h>

namespace packager {

namespace {

std::wstring ProductInfo(const wchar_t* product, const wchar_t* property) {
    return embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
               return MsiGetProductInfoW(product, property, buffer, size);
           }).value_or(L"");
}

}  // namespace

std::vector<InstalledPackage> ProductsInstalledWithPackageCode(const std::wstring& packageCode) {
    std::vector<InstalledPackage> products;
    if (packageCode.empty()) return products;
    const std::wstring wanted = proxy::LowerAscii(packageCode);
    wchar_t product[39];
    // The enumeration ends with ERROR_NO_MORE_ITEMS, or at the first failure; each index is asked once.
    for (DWORD index = 0; MsiEnumProductsW(index, product) == ERROR_SUCCESS; ++index) {
        // INSTALLPROPERTY_PACKAGECODE and INSTALLPROPERTY_LOCALPACKAGE, by their documented names.
        if (proxy::LowerAscii(ProductInfo(product, L"PackageCode")) == wanted)
            products.push_back({product, ProductInfo(product, L"LocalPackage")});
    }
    return products;
}

}  // namespace packager
