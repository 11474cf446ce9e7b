#pragma once
// A small package that a real installation can run here: one feature, one
// component, one uncompressed file beside the package, and the execute
// sequence from CostInitialize to InstallFinalize.

#include "support/PackageBuilder.h"

#include <string>

namespace testsupport {

inline constexpr wchar_t kInstalledFileName[] = L"readme.txt";

// Writes the package as folder + packageName and the file beside it, and
// answers the package's path. builder may bring more tables and properties.
std::wstring WriteInstallablePackage(const std::wstring& folder, const std::wstring& packageName, const Bytes& file,
                                     PackageBuilder builder = PackageBuilder());

}  // namespace testsupport
