/*
 * Asks msi.dll for a product's or a feature's registered state and casts the answer unchecked, so
 * the kit's InstallState must keep msi.dll's numbering.
 */
#include "InstalledProduct.h"

#include <windows.h>

#include <msi.h>

namespace wizard {

uikit::InstallState RegisteredProductState(const std::wstring& productCode) {
    return static_cast<uikit::InstallState>(MsiQueryProductStateW(productCode.c_str()));
}

uikit::InstallState RegisteredFeatureState(const std::wstring& productCode, const std::wstring& feature) {
    return static_cast<uikit::InstallState>(MsiQueryFeatureStateW(productCode.c_str(), feature.c_str()));
}

}  // namespace wizard
