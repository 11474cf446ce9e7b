/*
 * Finds the license among a package's text controls. Each control's text is first turned into
 * ASCII RTF bytes, and one that yields none is passed over; the dialog's name then decides between
 * those left.
 */
#include "PackageLicense.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

namespace wizard {

namespace {

bool NamesLicense(std::wstring dialog) {
    std::transform(dialog.begin(), dialog.end(), dialog.begin(), [](wchar_t c) { return std::towlower(c); });
    return dialog.find(L"license") != std::wstring::npos;
}

}  // namespace

std::optional<std::string> RtfBytes(const std::wstring& text) {
    const std::size_t start = text.find_first_not_of(L" \t\r\n");
    // Leading blanks are skipped and left out of the result; the signature itself must match in
    // lower case.
    if (start == std::wstring::npos || text.compare(start, 5, L"{\\rtf") != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = start; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            // RTF's \u takes a signed 16-bit number, then one character shown by readers without Unicode.
            bytes += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(c))) + "?";
        }
        // Counts the bytes written, not the characters read, as one escape can take nine bytes.
        if (bytes.size() > kLicenseLimit) return std::nullopt;
    }
    return bytes;
}

std::optional<PackageLicense> ChoosePackageLicense(const std::vector<TextControl>& controls) {
    std::optional<PackageLicense> first;
    for (const TextControl& control : controls) {
        std::optional<std::string> rtf = RtfBytes(control.text);
        if (!rtf) continue;
        const bool named = NamesLicense(control.dialog);
        // Once there is a fallback, only a dialog named for a license may replace it.
        if (first && !named) continue;
        first = PackageLicense{control.dialog, control.control, License{true, std::move(*rtf), {}}};
        if (named) return first;
    }
    return first;
}

}  // namespace wizard
