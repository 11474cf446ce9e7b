/*
 * Lets the user type or browse for the target folder and hands it to the installation when the
 * page is left. Entering fills the field from the model, browsing only changes the field, and
 * Leave is the one place that passes the text on. A refusal keeps the user on the page with the
 * reason in the status line.
 */
#include "pages/FolderPage.h"

#include "ControlIds.h"
#include "PageGeometry.h"
#include "Text.h"

#include <shlobj.h>

namespace wizard {

namespace {

std::wstring SystemText(DWORD error) {
    wchar_t buffer[512] = {};
    // No arguments are passed, so inserts such as %1 must be left alone. On failure the length is
    // 0 and the text comes out empty.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        buffer, 512, nullptr);
    // System messages end in a line break, which would otherwise land inside the sentence built
    // around this text.
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return text;
}

}  // namespace

void FolderPage::Create(ControlSet& controls) {
    Own(controls.AddLabel(text::kFolderLabel, layout::kFolderLabel));
    Own(controls.Add(WC_EDITW, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, IdFolderEdit, layout::kFolderEdit));
    Own(controls.Add(WC_BUTTONW, text::kBrowse, WS_TABSTOP | BS_PUSHBUTTON, IdBrowse, layout::kBrowse));
    // The installer's refusal wraps; a very long one breaks inside its words rather than being cut.
    Own(controls.Add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, IdFolderStatus, layout::kFolderStatus));
}

PageHeading FolderPage::Heading() const {
    return {T(text::kFolderTitle),
            T(model_.installation.FolderKnown() ? text::kFolderText : text::kFolderChosenByPackageText)};
}

void FolderPage::Enter() {
    SetText(IdFolderEdit, model_.installation.folder());
    SetText(IdFolderStatus, L"");
}

bool FolderPage::Leave() {
    const std::wstring typed = GetText(IdFolderEdit);
    // Empty keeps the package's folder only where it is not known yet.
    if (typed.empty() && model_.installation.FolderKnown()) {
        SetText(IdFolderStatus, T(text::kFolderEmpty));
        return false;
    }
    const std::uint32_t code = model_.installation.SetFolder(typed);
    if (code == 0) return true;
    SetText(IdFolderStatus, Format(T(text::kFolderRefused), {std::to_wstring(code), SystemText(code)}));
    SetFocus(Item(IdFolderEdit));
    return false;
}

bool FolderPage::OnCommand(int id) {
    if (id != IdBrowse) return false;
    Browse();
    return true;
}

void FolderPage::Browse() {
    BROWSEINFOW info{};
    info.hwndOwner = window_;
    info.lpszTitle = T(text::kBrowseCaption);
    // The new dialog style needs COM initialised on this thread, apartment-threaded, before the
    // call.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // Null when the user cancels; the field then keeps what it had.
    if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info)) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(chosen, path)) SetText(IdFolderEdit, path);
        // The shell allocates the item list and the caller must free it, whether or not it gave a
        // path.
        CoTaskMemFree(chosen);
    }
}

}  // namespace wizard
