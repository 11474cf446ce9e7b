#pragma once
// The license a package carries in its own dialogs, as packages built by
// the common authoring tools do: the RTF text of a ScrollableText control
// (Control table, Type ScrollableText). The wizard shows it when it has no
// license file of its own to show; the packaging tool's check says so too.
// When several controls hold RTF, the one on a dialog whose name says
// "License" (any case) is the license; else the first, in the order of
// dialog and control names.

#include "LicenseFile.h"

#include <optional>
#include <string>
#include <vector>

namespace wizard {

// The Control table's type of such a control.
inline constexpr wchar_t kLicenseControlType[] = L"ScrollableText";

// A ScrollableText control's row.
struct TextControl {
    std::wstring dialog;   // Dialog_
    std::wstring control;  // Control
    std::wstring text;     // Text
};

struct PackageLicense {
    std::wstring dialog, control;
    License license;  // RTF
};

// The controls in the order of dialog and control names; nothing when none holds RTF the wizard can show.
std::optional<PackageLicense> ChoosePackageLicense(const std::vector<TextControl>& controls);

// The control's RTF as the rich edit control reads it: each character
// outside ASCII written as RTF's \uN escape; nothing when the text is no
// RTF, or larger than kLicenseLimit.
std::optional<std::string> RtfBytes(const std::wstring& text);

}  // namespace wizard
