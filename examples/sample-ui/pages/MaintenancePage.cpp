/*
 * Offers change, repair and remove as one group of radio buttons and passes the chosen path to the
 * flow. Enter fits the buttons to what the flow offers, and Leave reads back the checked one.
 */
#include "pages/MaintenancePage.h"

#include "ControlIds.h"
#include "PageGeometry.h"
#include "Text.h"

#include <utility>

namespace wizard {

void MaintenancePage::Create(ControlSet& controls) {
    // One group: the arrow keys move between the choices, Tab leaves them.
    constexpr DWORD kChoice = BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP;
    Own(controls.Add(WC_BUTTONW, text::kChoiceChange, WS_TABSTOP | WS_GROUP | kChoice, IdChoiceChange, layout::kChoiceChange));
    Own(controls.Add(WC_BUTTONW, text::kChoiceRepair, kChoice, IdChoiceRepair, layout::kChoiceRepair));
    Own(controls.Add(WC_BUTTONW, text::kChoiceRemove, kChoice, IdChoiceRemove, layout::kChoiceRemove));
    // Clears every button with an id from the first to the last given, so the three ids must stay
    // in one unbroken run, Change lowest and Remove highest.
    CheckRadioButton(window_, IdChoiceChange, IdChoiceRemove, IdChoiceChange);
}

PageHeading MaintenancePage::Heading() const {
    const std::wstring& version = model_.installation.version();
    return {T(text::kMaintenanceTitle),
            Format(T(text::kMaintenanceText), {model_.Product(), version.empty() ? T(text::kUnknown) : version})};
}

namespace {
// The order matters: the first path offered becomes the default choice.
constexpr std::pair<int, Path> kChoices[] = {
    {IdChoiceChange, Path::Change}, {IdChoiceRepair, Path::Repair}, {IdChoiceRemove, Path::Remove}};
}  // namespace

void MaintenancePage::Enter() {
    // The choices left out are not there at all; the first one left is checked and takes the Tab key.
    int first = 0;
    for (const auto& [id, path] : kChoices) {
        const bool offered = model_.flow.Offers(path);
        if (offered && !first) first = id;
        HWND choice = Item(id);
        ShowWindow(choice, offered ? SW_SHOW : SW_HIDE);
        EnableWindow(choice, offered);
        // Both styles are stripped before one button gets them back. With Change not offered,
        // first becomes IdChoiceRepair, and Repair takes over the tab stop and group start that
        // Create gave to Change.
        const LONG_PTR style = GetWindowLongPtrW(choice, GWL_STYLE) & ~LONG_PTR{WS_TABSTOP | WS_GROUP};
        SetWindowLongPtrW(choice, GWL_STYLE, id == first ? style | WS_TABSTOP | WS_GROUP : style);
    }
    // Each entry resets the choice to the first one offered. With none offered nothing is checked
    // anew, and NextAllowed is false.
    if (first) CheckRadioButton(window_, IdChoiceChange, IdChoiceRemove, first);
}

bool MaintenancePage::NextAllowed() const {
    for (const auto& [id, path] : kChoices)
        if (model_.flow.Offers(path)) return true;
    return false;
}

bool MaintenancePage::Leave() {
    // Change is the fallback when neither of the other two is checked.
    model_.flow.Choose(IsDlgButtonChecked(window_, IdChoiceRepair)   ? Path::Repair
                       : IsDlgButtonChecked(window_, IdChoiceRemove) ? Path::Remove
                                                                     : Path::Change);
    return true;
}

}  // namespace wizard
