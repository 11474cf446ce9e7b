#pragma once
// The License page's text: a read-only rich edit control (Msftedit's, else
// RichEdit 2.0's, else a plain edit control, which shows text only).

#include "LicenseFile.h"

#include <windows.h>

#include <optional>

namespace wizard {

// The class to create the control with; loads its library.
const wchar_t* LicenseViewClass();

// Gives Tab and Enter back to the dialog: as it comes, a multiline edit or
// rich edit control keeps them, and Tab could never leave it.
void GiveKeysBack(HWND control);

// Puts the license into the control: the characters it shows then (0 when
// it read none), or nothing when the control cannot show RTF.
std::optional<int> FillLicenseView(HWND control, const License& license);

}  // namespace wizard
