#pragma once
// The wizard's window: one page at a time above the Back, Next and Cancel
// buttons, laid out in dialog units of the system's message font at the
// window's DPI, in the system's colours. It turns the user's clicks and keys
// into the state machine's moves (WizardFlow.h) and shows what the machine
// says; the installer's side is WizardHandler.

#include "ControlSet.h"
#include "MessageFont.h"
#include "PagePictures.h"
#include "WizardModel.h"
#include "pages/ProgressPage.h"
#include "pages/WizardPage.h"

#include "uikit/UIKit.h"

#include <windows.h>

#include <array>
#include <memory>
#include <optional>

namespace wizard {

class WizardWindow {
public:
    WizardWindow(HINSTANCE instance, WizardModel& model);
    ~WizardWindow();
    WizardWindow(const WizardWindow&) = delete;
    WizardWindow& operator=(const WizardWindow&) = delete;

    // Makes the (still hidden) window; false when Windows refuses.
    bool Create();
    HWND handle() const noexcept { return window_; }

    // Reads the installation once the handshake's answer is on its way.
    void PostStart();
    // Shows what the state machine says: its page, or nothing once closed.
    void Refresh();
    // The window shows the end even where the installer went away, closes
    // the boxes still open, and closes itself kLostCloseSeconds later.
    void ShowLost();
    // Ends every dialog box of the window's thread (a question, a confirmation) as Cancel.
    void CloseBoxes();
    // The closing box a compact run shows at its end when the installer asks for one: how the run went.
    // The wait is for the user's answer.
    void ShowClosingBox();
    ProgressPage& progress() { return static_cast<ProgressPage&>(*pages_[static_cast<std::size_t>(Page::Progress)]); }

    // Pumps the messages waiting, through the dialog manager (Tab, Enter, Escape, mnemonics).
    void PumpWaiting();
    // Pumps messages until the user has closed the wizard and the installer is
    // done with it (waiting a bounded time for the installer once closed).
    void Run(HANDLE endEvent);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    WizardPage& PageAt(Page page) { return *pages_[static_cast<std::size_t>(page)]; }

    void Start();
    void StartCompact();
    // A launch condition is false: its text is shown, and the installation is to fail.
    void Refuse(const std::wstring& text);
    void ApplyTexts();
    // The title bar in the texts: the product's name and the suffix, else the plain title.
    void ShowTitle();
    void Resize(int clientHeight);  // in dialog units, centred on the screen
    void ShowPage();
    void UpdateButtons();
    // Gives the control the focus, as a dialog does when it moves there.
    void MoveFocus(HWND control);
    void PlaceHeading();
    int ClientWidth() const;
    void OnNext();
    void OnBack();
    void OnCancel();
    void Close();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnFontChanged();
    void OnColoursChanged();
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    void SetText(int id, const std::wstring& text) const { SetWindowTextW(Item(id), text.c_str()); }

    HINSTANCE instance_;
    WizardModel& model_;
    HWND window_ = nullptr;
    MessageFont font_;
    std::optional<ControlSet> controls_;
    std::array<std::unique_ptr<WizardPage>, static_cast<std::size_t>(Page::Count)> pages_;
    std::optional<Page> shown_;
    HWND separator_ = nullptr;
    std::optional<PagePictures> pictures_;
};

}  // namespace wizard
