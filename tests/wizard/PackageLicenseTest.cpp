// Which of a package's ScrollableText controls the wizard shows as the
// license, and what the rich edit control is given of its text.

#include "PackageLicense.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using wizard::ChoosePackageLicense;
using wizard::RtfBytes;
using wizard::TextControl;

// Two tables drive the license code. ChoosePackageLicense gets a list of controls and must return
// one control's names and converted text, or nothing. RtfBytes gets a single text and must return
// its bytes or nullopt. The first table fixes the preference: among controls holding RTF, one in a
// dialog with "license" in its name beats an earlier one, and otherwise the first in the list
// wins.
TEST(PackageLicense, TheControlChosen) {
    const std::wstring rtf = L"{\\rtf1\\ansi Terms}";
    struct Case {
        const char* name;
        std::vector<TextControl> controls;  // in the order of dialog and control names
        const wchar_t* dialog;              // nullptr: none chosen
        const wchar_t* control;
    };
    const Case cases[] = {
        {"no controls", {}, nullptr, nullptr},
        {"no RTF", {{L"LicenseAgreementDlg", L"LicenseText", L"plain words"}}, nullptr, nullptr},
        {"blank", {{L"LicenseAgreementDlg", L"LicenseText", L"  \r\n"}}, nullptr, nullptr},
        {"one", {{L"LicenseAgreementDlg", L"LicenseText", rtf}}, L"LicenseAgreementDlg", L"LicenseText"},
        {"RTF after white space", {{L"EulaDlg", L"Terms", L"\r\n  " + rtf}}, L"EulaDlg", L"Terms"},
        {"the license dialog's over an earlier one",
         {{L"AboutDlg", L"Text", rtf}, {L"LicenseAgreementDlg", L"LicenseText", rtf}},
         L"LicenseAgreementDlg", L"LicenseText"},
        {"the name in any case", {{L"AboutDlg", L"Text", rtf}, {L"MyLICENSEDlg", L"Body", rtf}}, L"MyLICENSEDlg", L"Body"},
        {"the first of two license dialogs",
         {{L"LicenseAgreementDlg", L"A", rtf}, {L"LicenseAgreementDlg", L"B", rtf}}, L"LicenseAgreementDlg", L"A"},
        {"a license dialog's text that is no RTF is passed over",
         {{L"AboutDlg", L"Text", rtf}, {L"LicenseAgreementDlg", L"LicenseText", L"see the web site"}}, L"AboutDlg",
         L"Text"},
        {"without a license dialog, the first", {{L"AboutDlg", L"Text", rtf}, {L"ReadmeDlg", L"Text", rtf}}, L"AboutDlg",
         L"Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = ChoosePackageLicense(c.controls);
        // ASSERT_EQ leaves the whole test on a mismatch. Past this line the choice and the
        // expected dialog are both there or both missing, so no null name is compared below.
        ASSERT_EQ(chosen.has_value(), c.dialog != nullptr);
        if (!chosen) continue;
        EXPECT_EQ(chosen->dialog, c.dialog);
        EXPECT_EQ(chosen->control, c.control);
        EXPECT_TRUE(chosen->license.rtf);
        // These are the five characters {\rtf. The case with white space in front passes only if
        // that white space is gone from the bytes.
        EXPECT_EQ(chosen->license.rtfBytes.substr(0, 5), "{\\rtf");
    }
}

TEST(PackageLicense, TheRtfAsTheRichEditReadsIt) {
    struct Case {
        const char* name;
        std::wstring text;
        // nullopt means the text is refused, which differs from an empty string of bytes: even an
        // empty text must give nullopt.
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"ASCII as it is", L"{\\rtf1 Terms \\'e4}", "{\\rtf1 Terms \\'e4}"},
        {"Latin-1 as \\u", L"{\\rtf1 Gew\u00E4hr}", "{\\rtf1 Gew\\u228?hr}"},
        {"above 0x7FFF as a negative number", L"{\\rtf1 \uFFFD}", "{\\rtf1 \\u-3?}"},
        {"leading white space dropped", L"\r\n{\\rtf1 x}", "{\\rtf1 x}"},
        {"not RTF", L"Terms", std::nullopt},
        {"empty", L"", std::nullopt},
        {"larger than a license is read", L"{\\rtf1 " + std::wstring(wizard::kLicenseLimit, L'x') + L"}", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RtfBytes(c.text), c.bytes);
    }
}

}  // namespace
