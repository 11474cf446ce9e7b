#pragma once
// The names of the files that brand the wizard (Branding.h reads them from
// the resource folder) and the room of each picture, in one place: plain
// C++, so that the packaging tool checks a package's files by the names and
// rules the wizard reads them with.

#include "PageGeometry.h"

#include <cstddef>
#include <string>

namespace wizard::branding {

// Texts: the language's file over the plain one (TextTable.h).
inline constexpr wchar_t kPlainTexts[] = L"CorvelUI.texts";
inline constexpr wchar_t kTextsPrefix[] = L"CorvelUI.", kTextsSuffix[] = L".texts";
// The language's file: the language as ProductLanguage gives it, decimal ("1031").
inline std::wstring LanguageTexts(const std::wstring& language) { return kTextsPrefix + language + kTextsSuffix; }
// A texts file is a few kilobytes; anything larger than this is not one.
inline constexpr std::size_t kTextsLimit = 256 * 1024;

// The license (LicenseFile.h): the first of these that exists.
struct LicenseName {
    const wchar_t* name;
    bool rtf;
};
inline constexpr LicenseName kLicenses[] = {{L"CorvelUI.license.rtf", true}, {L"CorvelUI.license.txt", false}};

// A picture: its file name without the extension, and its room in dialog
// units (PageGeometry.h), which it is scaled to fit.
struct PictureSlot {
    const wchar_t* name;
    int width, height;
};
// Welcome's and Finish's column, as tall as the band above the buttons.
inline constexpr PictureSlot kSidePicture{L"CorvelUI.side", layout::kSideMaxWidth, layout::kBandBottom};
// At the right of the other pages' heading.
inline constexpr PictureSlot kBannerPicture{L"CorvelUI.banner", layout::kBannerMaxWidth, layout::kBannerHeight};
// The extensions looked for, in this order: the first file that exists is the picture.
inline constexpr const wchar_t* kPictureExtensions[] = {L".png", L".bmp"};

}  // namespace wizard::branding
