#pragma once
// What the installer has registered on this computer, asked of msi.dll
// directly, as any program may: once the installation runs the wizard's
// requests are closed, and its Finish page says only what it saw here.

#include "uikit/RequestClient.h"

#include <string>

namespace wizard {

// The product's state (Default: installed; Unknown: not known to the installer).
uikit::InstallState RegisteredProductState(const std::wstring& productCode);
// A feature's state as the installer registered it (Local, Source, Absent, Advertised; Unknown: none).
uikit::InstallState RegisteredFeatureState(const std::wstring& productCode, const std::wstring& feature);

}  // namespace wizard
