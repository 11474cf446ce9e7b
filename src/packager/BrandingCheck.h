#pragma once
// check's findings on the files that brand the sample wizard (its texts,
// license and pictures: examples/sample-ui/BrandingFiles.h), read by the
// wizard's own rules: each unusable line of a texts file by its number, a
// license or picture the wizard would not show, a picture it would show as a
// sliver, and a file named like one of them that it never reads (a .jpg, a
// language not given as a number, a .bmp beside the .png). Only when the
// package's CorvelUI.exe is a program that reads these files (it holds their
// names): other UI programs' resources are their own business. All are
// warnings: a branding mistake never stops the installation.

#include "package/EmbeddedUIPlan.h"
#include "packager/CheckCommand.h"

#include <windows.h>
#include <msi.h>

#include <optional>
#include <string>
#include <vector>

namespace packager {

// A texts file's unusable lines reported one by one, up to this many; then how many more.
inline constexpr std::size_t kTextsLinesShown = 20;

std::vector<Finding> BrandingFindings(MSIHANDLE database, const std::vector<package::EmbeddedUIRow>& rows);

// Which license the sample wizard will show: its own file's, the package's
// own (a ScrollableText control's RTF: dialog and control), or none. A note,
// not a warning: a package may well have no license. Nothing when the UI
// program is not one that reads a license.
std::optional<std::wstring> LicenseNote(MSIHANDLE database, const std::vector<package::EmbeddedUIRow>& rows);

}  // namespace packager
