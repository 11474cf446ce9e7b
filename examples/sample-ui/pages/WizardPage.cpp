/*
 * Reads a control's text into a string.
 */
#include "pages/WizardPage.h"

namespace wizard {

std::wstring WizardPage::GetText(int id) const {
    HWND control = Item(id);
    // One more than the length, for the terminator GetWindowTextW writes; the resize drops it.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace wizard
