#pragma once
// The files a package may add to its MsiEmbeddedUI table to brand the wizard
// without code, all optional, all read from the resource folder
// (docs/authoring.md):
//   CorvelUI.<language>.texts, CorvelUI.texts   texts replaced by key (TextTable.h)
//   CorvelUI.license.rtf, CorvelUI.license.txt  the License page (LicenseFile.h); without
//                                               one, the package's own (PackageLicense.h)
//   CorvelUI.banner.png, CorvelUI.banner.bmp    the inner pages' picture (ImageFile.h)
//   CorvelUI.side.png, CorvelUI.side.bmp        Welcome's and Finish's picture
// A file that is missing means the default; one that is broken is logged and
// the default used: a branding mistake never stops the installation.

#include "GdiObject.h"
#include "ImageFile.h"
#include "LicenseFile.h"
#include "TextTable.h"
#include "WizardLog.h"

#include <windows.h>

#include <optional>
#include <string>

namespace wizard {

// The texts of the language (ProductLanguage, decimal) over the plain
// file's over the built-in ones: each key from the first file that has it.
void LoadTexts(const std::wstring& folder, const std::wstring& language, TextTable& texts, const WizardLog& log);

// The license to show, if the package has one the wizard can show.
std::optional<License> LoadLicense(const std::wstring& folder, const WizardLog& log);

// A picture decoded and scaled to fit width x height pixels, its proportions kept.
struct Picture {
    GdiObject<HBITMAP> bitmap;
    int width = 0, height = 0;
};

// The package's picture of that name (without its extension: ".png", then
// ".bmp"), scaled to fit; nothing when there is none or it cannot be shown.
// GDI+ must be started.
std::optional<Picture> LoadPicture(const std::wstring& folder, const std::wstring& name, int width, int height,
                                   const WizardLog& log);

// The file's bytes, up to limit + 1 of them (so that a larger file shows as
// larger); nothing when there is no such file or it cannot be read.
std::optional<std::string> ReadFileBytes(const std::wstring& path, std::size_t limit);

// A folder's file: folder, a backslash when it has none, the name.
std::wstring InFolder(const std::wstring& folder, const std::wstring& name);

}  // namespace wizard
