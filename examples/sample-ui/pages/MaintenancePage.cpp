#include "pages/MaintenancePage.h"

#include "ControlIds.h"
#include "PageGeometry.h"
#include "Text.h"

namespace wizard {

void MaintenancePage::Create(ControlSet& controls) {
    // One group: the arrow keys move between the choices, Tab leaves them.
    constexpr DWORD kChoice = BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP;
    Own(controls.Add(WC_BUTTONW, text::kChoiceChange, WS_TABSTOP | WS_GROUP | kChoice, IdChoiceChange, layout::kChoiceChange));
    Own(controls.Add(WC_BUTTONW, text::kChoiceRepair, kChoice, IdChoiceRepair, layout::kChoiceRepair));
    Own(controls.Add(WC_BUTTONW, text::kChoiceRemove, kChoice, IdChoiceRemove, layout::kChoiceRemove));
    CheckRadioButton(window_, IdChoiceChange, IdChoiceRemove, IdChoiceChange);
}

PageHeading MaintenancePage::Heading() const {
    const std::wstring& version = model_.installation.version();
    return {T(text::kMaintenanceTitle),
            Format(T(text::kMaintenanceText), {model_.Product(), version.empty() ? T(text::kUnknown) : version})};
}

bool MaintenancePage::Leave() {
    model_.flow.Choose(IsDlgButtonChecked(window_, IdChoiceRepair)   ? Path::Repair
                       : IsDlgButtonChecked(window_, IdChoiceRemove) ? Path::Remove
                                                                     : Path::Change);
    return true;
}

}  // namespace wizard
