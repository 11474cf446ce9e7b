#include "WizardWindow.h"

#include "ControlIds.h"
#include "Dpi.h"
#include "HighContrast.h"
#include "MessagePrompt.h"
#include "PageGeometry.h"
#include "Text.h"
#include "pages/DiskPage.h"
#include "pages/FeaturesPage.h"
#include "pages/FinishPage.h"
#include "pages/FolderPage.h"
#include "pages/LicensePage.h"
#include "pages/MaintenancePage.h"
#include "pages/ReadyPage.h"
#include "pages/WelcomePage.h"

#include <commctrl.h>

#include <string_view>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace wizard {

namespace {

constexpr UINT kStartMessage = WM_APP + 1;  // posted by the handshake: read the installation
constexpr UINT kEndedMessage = WM_APP + 2;  // posted when the UI connection has ended: close the boxes
constexpr UINT_PTR kAutoCloseTimer = 1;
constexpr DWORD kEndWaitMs = 15000;   // after the wizard closed, how long the installer may take to let go

bool Closed(Phase phase) { return phase == Phase::Closed || phase == Phase::Ended; }

// On a pool thread, when the connection's end event is signalled. The window's
// thread may be inside a message box, whose own loop dispatches what is posted.
void CALLBACK ConnectionEnded(PVOID window, BOOLEAN) { PostMessageW(static_cast<HWND>(window), kEndedMessage, 0, 0); }

BOOL CALLBACK EndBox(HWND window, LPARAM) {
    wchar_t name[16] = {};
    if (GetClassNameW(window, name, 16) && std::wstring_view(name) == L"#32770") EndDialog(window, IDCANCEL);
    return TRUE;
}

}  // namespace

WizardWindow::WizardWindow(HINSTANCE instance, WizardModel& model) : instance_(instance), model_(model) {}

WizardWindow::~WizardWindow() {
    pictures_.reset();
    if (window_) DestroyWindow(window_);
}

bool WizardWindow::Create() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WizardWindow::WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index, not a brush of a colour: it follows the user's colours as they change.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return false;
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, model_.T(text::kAppTitle),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance_, this);
    if (!window_) return false;
    font_.Create(WindowDpi(window_));
    controls_.emplace(window_, instance_, font_);

    pages_[static_cast<std::size_t>(Page::Welcome)] = std::make_unique<WelcomePage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::License)] = std::make_unique<LicensePage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::Maintenance)] = std::make_unique<MaintenancePage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::Folder)] = std::make_unique<FolderPage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::Features)] = std::make_unique<FeaturesPage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::Disk)] = std::make_unique<DiskPage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::Ready)] = std::make_unique<ReadyPage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::Progress)] = std::make_unique<ProgressPage>(model_, window_);
    pages_[static_cast<std::size_t>(Page::Finish)] = std::make_unique<FinishPage>(model_, window_);

    Resize(layout::kHeight);
    // Creation order is the Tab order and the reading order: the heading, each page's fields, the buttons.
    ControlSet& controls = *controls_;
    HWND shared[] = {
        controls.Add(WC_STATICW, L"", SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX, IdPageTitle, layout::kTitle, FontRole::Title),
        // The explanation wraps, breaking inside a word too long for its line.
        controls.Add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, IdPageText,
                     {layout::kMargin, layout::kTextTop, layout::kContentWidth, layout::kTextOnlyHeight}),
    };
    for (Page page : {Page::Maintenance, Page::License, Page::Folder, Page::Features, Page::Disk, Page::Progress})
        PageAt(page).Create(controls);
    // The pictures, hidden until a page with one is shown (PlaceHeading).
    pictures_.emplace(controls.Add(WC_STATICW, L"", SS_BITMAP, IdSideImage, {0, 0, 1, 1}),
                      controls.Add(WC_STATICW, L"", SS_BITMAP, IdBanner, {0, 0, 1, 1}));
    HWND rest[] = {
        separator_ = controls.Add(WC_STATICW, L"", SS_ETCHEDHORZ, 0, layout::kSeparator),
        controls.Add(WC_BUTTONW, text::kBack, WS_TABSTOP | BS_PUSHBUTTON, IdBack, layout::kBack),
        controls.Add(WC_BUTTONW, text::kNext, WS_TABSTOP | BS_DEFPUSHBUTTON, IdNext, layout::kNext),
        controls.Add(WC_BUTTONW, text::kCancel, WS_TABSTOP | BS_PUSHBUTTON, IdCancel, layout::kCancel),
    };
    for (HWND control : shared) ShowWindow(control, SW_SHOW);
    for (HWND control : rest) ShowWindow(control, SW_SHOW);
    return true;
}

LRESULT CALLBACK WizardWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<WizardWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<WizardWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WizardWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kStartMessage:
        Start();
        return 0;
    case kEndedMessage:
        CloseBoxes();
        return 0;
    case DM_GETDEFID:  // Enter presses the default button, as in a dialog
        return MAKELRESULT(IdNext, DC_HASDEFID);
    case WM_NEXTDLGCTL:
        // The focus moves as in a dialog: the dialog manager asks for it on a label's
        // mnemonic (the field after the label), a multiline field on Tab and Shift+Tab.
        MoveFocus(LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(window_, GetFocus(), wParam != 0));
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case IdNext: OnNext(); break;
            case IdBack: OnBack(); break;
            // Escape too: the dialog manager sends the id IDCANCEL, which is Cancel's.
            case IdCancel: OnCancel(); break;
            default:
                if (shown_) PageAt(*shown_).OnCommand(LOWORD(wParam));
                UpdateButtons();
                break;
            }
        }
        return 0;
    case WM_NOTIFY:
        return shown_ && PageAt(*shown_).OnNotify(*reinterpret_cast<const NMHDR*>(lParam)) ? TRUE : 0;
    case WM_TIMER:
        if (wParam == kAutoCloseTimer) Close();
        return 0;
    case WM_CLOSE:
        if (model_.flow.phase() == Phase::Finished) Close();
        else OnCancel();
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETNONCLIENTMETRICS) OnFontChanged();
        if (wParam == SPI_SETHIGHCONTRAST) OnColoursChanged();
        break;
    case WM_SYSCOLORCHANGE:
        // Common controls learn of new colours only from their parent.
        for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            SendMessageW(child, WM_SYSCOLORCHANGE, wParam, lParam);
        OnColoursChanged();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void WizardWindow::MoveFocus(HWND control) {
    if (!control) return;
    SetFocus(control);
    // A field that comes into focus this way has its text selected, as in a dialog.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

void WizardWindow::PostStart() { PostMessageW(window_, kStartMessage, 0, 0); }

void WizardWindow::Start() {
    Installation& installation = model_.installation;
    if (std::optional<uikit::Error> error = installation.Open(*model_.session)) {
        model_.flow.Lose(error->message, uikit::ExitCode(*error));
        Refresh();
        ShowWindow(window_, SW_SHOW);
        return;
    }
    model_.log.AlsoTo(installation.Property(L"EMBEDDEDUIPROXYLOG"));
    LoadTexts(installation.resourceFolder(), installation.Property(L"ProductLanguage"), model_.texts, model_.log);
    controls_->ApplyTexts(model_.texts);
    if (installation.uiLevel() == uikit::UILevel::Basic) {
        // Basic UI (or a package that limits its UI to it) asks nothing of anyone: with its texts and the product's
        // name read, the requests close at once and the installation goes on without waiting.
        installation.ReadProductName();
        ShowTitle();
        // Repair and removal run at basic UI too (from Add/Remove Programs, say): the window says which.
        const Path path = installation.ReadBasicPath();
        installation.EndServing();
        model_.flow.Start(path, {}, true);
        StartCompact();
        return;
    }
    installation.ReadProduct();
    ShowTitle();
    const Path first = installation.ReadPath();
    // The features, also at reduced UI and for a refusal: what they are to be may differ from what the
    // installer chose (an upgrade's migrated states, WineQuirks.h; none, when refused), which the choice
    // then hands over.
    installation.LoadFeatures();
    if (std::optional<std::wstring> unmet = installation.UnmetLaunchCondition()) {
        Refuse(*unmet);
        return;
    }
    if (installation.Compact()) {
        // Reduced UI: no choices; the installation goes on at once, on the path the command line gave.
        installation.Begin(first, first);
        model_.flow.Start(first, {}, true);
        StartCompact();
        return;
    }
    PageSet pages;
    for (auto [property, on] : {std::pair{L"CORVELUI_NOFOLDERPAGE", &pages.folder},
                                {L"CORVELUI_NOFEATURESPAGE", &pages.features},
                                {L"CORVELUI_NODISKPAGE", &pages.disk}}) {
        const std::optional<std::wstring> off = installation.PageSwitchedOff(property);
        *on = !off;
        if (off) model_.log.Line(*off);
    }
    // Without costs there is nothing for the Disk space page to say.
    pages.disk = pages.disk && installation.features().Costed();
    if (first == Path::Maintenance) pages.choices = installation.ReadMaintenanceChoices();
    // The package's own license when the wizard has no license file of its own to show.
    std::optional<License> license = LoadLicense(installation.resourceFolder(), model_.log);
    if (!license) license = installation.PackageLicense();
    if (license)
        pages.license = static_cast<LicensePage&>(PageAt(Page::License)).Show(*license);
    pictures_->Start(installation.resourceFolder(), font_.units(), ClientWidth(), model_.log);
    model_.flow.Start(first, pages, false);
    ShowPage();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
}

void WizardWindow::ShowTitle() {
    // The question boxes take their caption from it too.
    const std::wstring& product = model_.installation.productName();
    SetWindowTextW(window_, product.empty() ? model_.T(text::kAppTitle) : (product + model_.T(text::kTitleSuffix)).c_str());
}

void WizardWindow::Refuse(const std::wstring& text) {
    Installation& installation = model_.installation;
    model_.log.Line(L"a launch condition is false, the installation may not begin: " + text);
    const bool compact = installation.Compact();
    // Reduced UI shows no pages, only the installer's messages: the text is one. The wait is for the user's answer.
    // With progress only no box may show it: the log and the exit code tell it.
    if (compact && !installation.flags().progressOnly)
        MessageBoxW(window_, text.c_str(), model_.Product().c_str(), MB_OK | MB_ICONERROR);
    // The installation's first message is answered Abort, which fails it; it is to do nothing meanwhile.
    model_.stopToSend = uikit::Answer::Abort;
    installation.Refuse();
    model_.flow.Refuse(text, compact);
    if (compact) return;
    pictures_->Start(installation.resourceFolder(), font_.units(), ClientWidth(), model_.log);
    ShowPage();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
}

void WizardWindow::StartCompact() {
    ShowWindow(Item(IdBack), SW_HIDE);
    ShowWindow(Item(IdNext), SW_HIDE);
    ShowWindow(separator_, SW_HIDE);
    controls_->Move(Item(IdCancel), layout::kCompactCancel);
    Resize(layout::kCompactHeight);
    ShowPage();
    ShowWindow(window_, SW_SHOW);
    if (IsWindowVisible(window_))
        model_.log.Line(L"UI level " + std::to_wstring(static_cast<std::uint32_t>(model_.installation.uiLevel())) +
                        L": the progress window is shown");
}

void WizardWindow::Resize(int clientHeight) {
    const DialogUnits& units = font_.units();
    const RECT frame = FrameAround({0, 0, units.X(layout::kWidth), units.Y(clientHeight)},
                                   static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)),
                                   static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)), font_.dpi());
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Centred on the work area of the monitor the window is on.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) area = monitor.rcWork;
    SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WizardWindow::Refresh() {
    if (Closed(model_.flow.phase())) {
        KillTimer(window_, kAutoCloseTimer);
        ShowWindow(window_, SW_HIDE);
        return;
    }
    ShowPage();
}

void WizardWindow::ShowLost() {
    CloseBoxes();
    Refresh();
    ShowWindow(window_, SW_SHOW);
    SetTimer(window_, kAutoCloseTimer, kLostCloseSeconds * 1000, nullptr);
}

void WizardWindow::CloseBoxes() { EnumThreadWindows(GetCurrentThreadId(), &EndBox, 0); }

void WizardWindow::ShowPage() {
    WizardFlow& flow = model_.flow;
    if (std::optional<uikit::Error> failed = model_.installation.Failed(); failed && flow.phase() == Phase::Choosing)
        flow.Lose(failed->message, uikit::ExitCode(*failed));
    const Page page = flow.page();
    const bool moved = shown_ != page;
    if (moved) {
        for (std::size_t i = 0; i < pages_.size(); ++i)
            for (HWND control : pages_[i]->controls())
                ShowWindow(control, i == static_cast<std::size_t>(page) ? SW_SHOW : SW_HIDE);
    }
    WizardPage& current = PageAt(page);
    const PageHeading heading = current.Heading();
    // Placed before the texts go in: a text drawn at the old size would keep what it cut off there.
    PlaceHeading();
    SetText(IdPageTitle, heading.title);
    SetText(IdPageText, heading.text);
    shown_ = page;
    if (moved) current.Enter();
    UpdateButtons();
    HWND focus = GetFocus();
    if (moved || !focus || !IsWindowEnabled(focus) || !IsWindowVisible(focus)) {
        // The first field of the page, or the default button, has the focus.
        HWND first = nullptr;
        for (HWND control : current.controls())
            if (!first && (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(control)) first = control;
        if (!first) first = IsWindowEnabled(Item(IdNext)) ? Item(IdNext) : Item(IdCancel);
        SetFocus(first);
    }
}

void WizardWindow::UpdateButtons() {
    const WizardFlow& flow = model_.flow;
    const Page page = flow.page();
    EnableWindow(Item(IdBack), flow.CanGoBack());
    EnableWindow(Item(IdNext), flow.phase() == Phase::Finished ||
                                   (flow.phase() == Phase::Choosing && PageAt(page).NextAllowed()));
    EnableWindow(Item(IdCancel), flow.CanCancel());
    // The installer asked for no Cancel button: there is none, on any page.
    if (model_.installation.flags().hideCancel) ShowWindow(Item(IdCancel), SW_HIDE);
    SetText(IdNext, page == Page::Ready    ? model_.PathTexts().readyButton
                    : page == Page::Finish ? model_.T(text::kFinish)
                                           : model_.T(text::kNext));
}

int WizardWindow::ClientWidth() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client.right;
}

void WizardWindow::PlaceHeading() {
    const Page page = model_.flow.page();
    // In high contrast only the system's colours show: the package's pictures are left out.
    const PagePictures::Room room = pictures_->Show(page, !model_.flow.compact() && !HighContrastOn());
    const layout::Heading heading =
        layout::PlaceHeading(font_.units(), ClientWidth(), room.side, room.banner, PageAt(page).Heading().textOnly);
    for (const auto& [id, place] : {std::pair{IdPageTitle, heading.title}, {IdPageText, heading.text}}) {
        SetWindowPos(Item(id), nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Wrapped text is laid out anew at another size: a static repaints only what a resize uncovers,
        // and a line it left out at the old size (it draws whole lines only) would stay cut.
        InvalidateRect(Item(id), nullptr, TRUE);
    }
}

void WizardWindow::OnNext() {
    WizardFlow& flow = model_.flow;
    if (flow.phase() == Phase::Finished) {
        Close();
        return;
    }
    if (flow.phase() != Phase::Choosing || !PageAt(flow.page()).Leave()) return;
    if (flow.Next()) model_.installation.Begin(flow.path(), flow.firstPath());
    ShowPage();
}

void WizardWindow::OnBack() {
    if (model_.flow.Back()) model_.installation.RevertFeatureChanges();
    ShowPage();
}

void WizardWindow::OnCancel() {
    WizardFlow& flow = model_.flow;
    if (flow.phase() == Phase::Finished) {
        Close();
        return;
    }
    // No Cancel button, so no cancel by Escape or the close box either.
    if (!flow.CanCancel() || model_.installation.flags().hideCancel) return;
    const bool beforeInstall = flow.phase() == Phase::Choosing;
    const wchar_t* question = flow.WasInstalled() && beforeInstall ? model_.T(text::kConfirmCancelChange)
                                                                   : model_.T(text::kConfirmCancel);
    // A yes-or-no question: Yes confirms the cancel. The wait is for the user's answer.
    // With progress only there is no box to ask it in: the press is the answer.
    if (!model_.installation.flags().progressOnly &&
        AnswerOf(MessageBoxW(window_, question, model_.Product().c_str(), MB_YESNO | MB_ICONQUESTION)) !=
            uikit::Answer::Yes)
        return;
    // While the question was up the installation may have moved on (ended, say): then there is nothing to cancel.
    if (!flow.ConfirmCancel()) return;
    model_.stopToSend = uikit::Answer::Cancel;
    if (flow.CancelledBeforeInstall() && beforeInstall) model_.installation.CancelBeforeInstall(flow.WasInstalled());
    ShowPage();
    progress().ShowCancelling();
}

void WizardWindow::ShowClosingBox() {
    const std::wstring said = static_cast<FinishPage&>(PageAt(Page::Finish)).Title();
    model_.log.Line(L"the closing box: " + said);
    const bool succeeded = model_.flow.outcome() == Outcome::Succeeded;
    // The progress window stays under the box until it is answered, as its owner.
    ShowWindow(window_, SW_SHOW);
    MessageBoxW(window_, said.c_str(), model_.Product().c_str(),
                MB_OK | MB_SETFOREGROUND | (succeeded ? MB_ICONINFORMATION : MB_ICONWARNING));
    ShowWindow(window_, SW_HIDE);
}

void WizardWindow::Close() {
    model_.flow.Close();
    KillTimer(window_, kAutoCloseTimer);
    ShowWindow(window_, SW_HIDE);
}

void WizardWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
    if (!font_.Create(dpi)) return;
    controls_->Relayout();
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    pictures_->Reload(font_.units(), ClientWidth(), model_.log);
    PlaceHeading();
}

void WizardWindow::OnFontChanged() {
    if (!font_.Create(WindowDpi(window_))) return;
    controls_->Relayout();
    Resize(model_.flow.compact() ? layout::kCompactHeight : layout::kHeight);
    pictures_->Reload(font_.units(), ClientWidth(), model_.log);
    PlaceHeading();
}

void WizardWindow::OnColoursChanged() {
    // A transparent picture was drawn on the face colour of its day.
    pictures_->Reload(font_.units(), ClientWidth(), model_.log);
    PlaceHeading();
    InvalidateRect(window_, nullptr, TRUE);
}

void WizardWindow::PumpWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsWindowVisible(window_) || !IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void WizardWindow::Run(HANDLE endEvent) {
    // The end closes every box the wizard has open (the installer's question
    // among them): no one is left to take the answer.
    HANDLE watch = nullptr;
    if (!RegisterWaitForSingleObject(&watch, endEvent, &ConnectionEnded, window_, INFINITE, WT_EXECUTEONLYONCE))
        watch = nullptr;
    std::optional<ULONGLONG> boundFrom;  // when the wait for the other side's end began
    while (model_.flow.phase() != Phase::Ended) {
        const bool closed = Closed(model_.flow.phase());
        if (!boundFrom && (closed || WaitForSingleObject(endEvent, 0) == WAIT_OBJECT_0)) boundFrom = GetTickCount64();
        // Until the user has closed the wizard the wait is for a person: unbounded.
        DWORD timeout = INFINITE;
        if (boundFrom && closed) {
            const ULONGLONG spent = GetTickCount64() - *boundFrom;
            if (spent >= kEndWaitMs) break;
            timeout = static_cast<DWORD>(kEndWaitMs - spent);
        }
        const DWORD handles = WaitForSingleObject(endEvent, 0) == WAIT_OBJECT_0 ? 0 : 1;
        MsgWaitForMultipleObjects(handles, &endEvent, FALSE, timeout, QS_ALLINPUT);
        PumpWaiting();
    }
    if (watch) UnregisterWaitEx(watch, INVALID_HANDLE_VALUE);
}

}  // namespace wizard
