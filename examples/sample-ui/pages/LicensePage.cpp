/*
 * Shows the license in a read-only view and holds Next back until the box is ticked. Create must
 * run before Show, which fills the view and tells its caller whether there is anything to read.
 */
#include "pages/LicensePage.h"

#include "ControlIds.h"
#include "LicenseView.h"
#include "PageGeometry.h"

namespace wizard {

void LicensePage::Create(ControlSet& controls) {
    Own(controls.AddLabel(text::kLicenseLabel, layout::kLicenseLabel));
    // The license scrolls; it is never cut off.
    HWND view = Own(controls.Add(LicenseViewClass(), L"",
                                 WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                 IdLicenseText, layout::kLicenseText));
    GiveKeysBack(view);
    Own(controls.Add(WC_BUTTONW, text::kLicenseAccept, WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, IdLicenseAccept,
                     layout::kLicenseAccept));
}

PageHeading LicensePage::Heading() const { return {T(text::kLicenseTitle), T(text::kLicenseText)}; }

// Read from the check box on each call, with no copy kept, so Leave and the Next button go by the
// same state.
bool LicensePage::NextAllowed() const { return IsDlgButtonChecked(window_, IdLicenseAccept) == BST_CHECKED; }

bool LicensePage::Show(const License& license) {
    // No value means there was no control to show the license in; 0 means it was shown but holds
    // no text. Both give false, but the log tells them apart.
    const std::optional<int> shown = FillLicenseView(Item(IdLicenseText), license);
    const bool any = shown && *shown > 0;
    if (!shown) model_.log.Line(L"no rich edit control to show the RTF license: the wizard goes on without a License page");
    else if (!any) model_.log.Line(L"the license shows no text: the wizard goes on without a License page");
    else
        model_.log.Line(std::wstring(L"the License page shows ") + (license.rtf ? L"an RTF" : L"a text") + L" license of " +
                        std::to_wstring(*shown) + L" characters");
    return any;
}

}  // namespace wizard
