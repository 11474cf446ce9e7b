#pragma once
// One page of the wizard: its title and explanation, the fields it adds
// below them, and what it does when it is shown and when the user goes on.
// The window shows one page at a time and owns the buttons.

#include "ControlSet.h"
#include "WizardModel.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace wizard {

// What a page says at its top: its title and its explanation.
struct PageHeading {
    std::wstring title, text;
    bool textOnly = false;  // the explanation is all the page shows, and has the page's whole height
};

class WizardPage {
public:
    WizardPage(WizardModel& model, HWND window) : model_(model), window_(window) {}
    virtual ~WizardPage() = default;
    WizardPage(const WizardPage&) = delete;
    WizardPage& operator=(const WizardPage&) = delete;

    // Makes the page's fields, in reading order.
    virtual void Create(ControlSet& controls) { (void)controls; }
    virtual PageHeading Heading() const = 0;
    // The page is being shown: it fills its fields.
    virtual void Enter() {}
    // Next was pressed: whether the user may go on.
    virtual bool Leave() { return true; }
    virtual bool NextAllowed() const { return true; }
    // A notification of one of its controls; true when the page took it.
    virtual bool OnCommand(int id) { (void)id; return false; }
    virtual bool OnNotify(const NMHDR& header) { (void)header; return false; }

    const std::vector<HWND>& controls() const noexcept { return controls_; }

protected:
    HWND Own(HWND control) {
        if (control) controls_.push_back(control);
        return control;
    }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    void SetText(int id, const std::wstring& text) const { SetWindowTextW(Item(id), text.c_str()); }
    std::wstring GetText(int id) const;
    const wchar_t* T(const wchar_t* builtIn) const { return model_.T(builtIn); }

    WizardModel& model_;
    HWND window_;

private:
    std::vector<HWND> controls_;
};

}  // namespace wizard
