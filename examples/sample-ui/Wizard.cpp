/*
 * Runs the setup wizard's single window: it builds every page's controls once, then shows and
 * hides them as the user moves through the installation. OnInitialize stores the call and posts a
 * message; Start then reads the product through the request connection, and the Next and Back
 * handlers walk the page list that Flow computes from path_. Ending the request connection lets
 * the installation begin, after which OnMessage feeds the progress page and carries a confirmed
 * cancel back as its answer. Run and OnShutdown both pump window messages, and closed_, ended_ and
 * finished_ decide when they stop and whether a result still has to be shown.
 */
#include "Wizard.h"

#include "ControlIds.h"
#include "DialogUnits.h"
#include "LicenseView.h"
#include "MessagePrompt.h"
#include "Strings.h"
#include "Text.h"

#include <commctrl.h>
#include <objidl.h>
// After objidl.h, whose types it uses.
#include <gdiplus.h>
#include <shlobj.h>

#include <algorithm>
#include <map>

namespace wizard {

namespace {

constexpr UINT kStartMessage = WM_APP + 1;  // posted by the handshake: read the installation
constexpr UINT_PTR kAutoCloseTimer = 1;
constexpr UINT kAutoCloseMs = 60000;   // a lost installer's Finish page closes itself after this
constexpr DWORD kEndWaitMs = 15000;    // after the wizard closed, how long the installer may take to let go

// The client area in dialog units, and the band the pages share.
constexpr int kWidth = 320, kHeight = 200;
constexpr int kMargin = 10, kTextTop = 24, kContentTop = 50, kButtonTop = 178;
// The progress-only window of reduced and basic UI: the progress band and Cancel below it.
// The pictures' room: the side image's column on Welcome and Finish (as tall as the band above
// the buttons), the banner's at the right of the inner pages' heading.
constexpr int kSideMaxWidth = 120, kBannerMaxWidth = 110, kBannerHeight = 40;
// In dialog units: Cancel sits at 50 + 64 = 114 and the compact window's client area is 114 + 22 =
// 136 high, against 200 for the full wizard.
constexpr int kCompactButtonTop = kContentTop + 64, kCompactHeight = kCompactButtonTop + 22;

// Messages differ in how many fields they carry, so an index past the end reads as empty text and
// callers need no check of their own.
std::wstring Field(const uikit::Message& message, std::size_t index) {
    return index < message.fields.size() ? message.fields[index] : std::wstring();
}

std::wstring SystemText(DWORD error) {
    wchar_t buffer[512] = {};
    // IGNORE_INSERTS is needed because no arguments are passed for placeholders a system message
    // may contain. On failure the length is 0 and the result is an empty string.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        buffer, 512, nullptr);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return text;
}

// The action's description, else its name. Wine names a deferred action by
// its data, user and product in brackets before the name: the name is what a
// user can read.
std::wstring ActionTitle(const uikit::Message& message) {
    std::wstring title = Field(message, 2).empty() ? Field(message, 1) : Field(message, 2);
    // Searching from the end drops all the bracketed groups at once: "[data][user][product]Copy"
    // becomes "Copy". A title that does not begin with a bracket is left whole, even if it
    // contains one further on.
    if (const std::size_t end = title.rfind(L']'); !title.empty() && title.front() == L'[' && end != std::wstring::npos)
        title.erase(0, end + 1);
    return title;
}

// Tells FillDisk which components will be put on the disk or run from the source; those with
// another action are left out of the space needed.
bool WillRun(uikit::InstallState state) {
    return state == uikit::InstallState::Local || state == uikit::InstallState::Source;
}

}  // namespace

Wizard::Wizard(HINSTANCE instance) : instance_(instance) {}

// The window goes first, and its child controls with it, because they still use the fonts and
// bitmaps deleted after it. The pictures are released before GDI+ is shut down.
Wizard::~Wizard() {
    if (window_) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
    if (titleFont_) DeleteObject(titleFont_);
    side_.reset();
    banner_.reset();
    if (gdiplus_) Gdiplus::GdiplusShutdown(gdiplus_);
}

// Registers the class, makes the two fonts, then creates the window and its controls. The fonts
// must exist before Layout, which measures dialog units with font_. The window stays invisible
// here; Start, StartCompact or OnEnded shows it.
bool Wizard::Create() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Wizard::WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return false;

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
    LOGFONTW title = metrics.lfMessageFont;
    title.lfWeight = FW_BOLD;
    // The height keeps its sign, so both ways of giving a font height work: -12 becomes -15, a
    // quarter larger.
    title.lfHeight = title.lfHeight * 5 / 4;
    titleFont_ = CreateFontIndirectW(&title);

    // WS_EX_CONTROLPARENT lets the Tab key move among the child controls. The 100 by 100 size is
    // provisional, as Layout sets the real one, and the last argument hands this object to
    // WindowProc.
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, T(text::kAppTitle),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance_, this);
    if (!window_) return false;
    Layout();
    return true;
}

// Ties the window to its Wizard object at WM_NCCREATE and passes later messages to Handle.
// Messages that come before that have no object yet and get the default treatment.
LRESULT CALLBACK Wizard::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Wizard*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Set here already, because Handle uses window_ for messages that arrive while
        // CreateWindowExW has not yet returned.
        self->window_ = window;
    }
    auto* self = reinterpret_cast<Wizard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

// Creates a child control from a position and size in dialog units. A control given a page is
// recorded in pages_ and stays hidden until Show reaches that page; one without a page is shared
// by all pages and shown at once.
HWND Wizard::Add(std::optional<Page> page, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x,
                 int y, int width, int height) {
    const DialogUnits units(font_);
    // WS_BORDER serves here as a request for the sunken edge: it is removed from the style and
    // replaced by the extended style.
    const DWORD exStyle = (style & WS_BORDER) ? WS_EX_CLIENTEDGE : 0;
    HWND control = CreateWindowExW(exStyle, className, text, (style & ~WS_BORDER) | WS_CHILD, units.X(x), units.Y(y),
                                   units.X(width), units.Y(height), window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (page) pages_[static_cast<std::size_t>(*page)].push_back(control);
    else ShowWindow(control, SW_SHOW);
    return control;
}

// Takes the height of the client area in dialog units, adds the frame and caption the window's
// styles need, and centres the result on the primary screen. Layout uses it for the full wizard
// and StartCompact for the small window.
void Wizard::Resize(int clientHeight) {
    const DialogUnits units(font_);
    RECT frame{0, 0, units.X(kWidth), units.Y(clientHeight)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
}

// Creates the controls of all pages up front, so moving between pages later only shows, hides and
// refills them. Pages share the same area and overlap; pages_ keeps them apart.
void Wizard::Layout() {
    Resize(kHeight);
    const int contentWidth = kWidth - 2 * kMargin;
    // Creation order is the Tab order: each page's fields, then the buttons.
    HWND title = Add({}, WC_STATICW, L"", SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX, IdPageTitle, kMargin, 7,
                     contentWidth, 12);
    SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), FALSE);
    Add({}, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, IdPageText, kMargin, kTextTop, contentWidth, 140);

    // WS_GROUP on the first choice starts the group the three automatic radio buttons share, so
    // checking one clears the others. OnNext reads which one is checked.
    Add(Page::Maintenance, WC_BUTTONW, T(text::kChoiceChange), WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, IdChoiceChange,
        kMargin + 10, kContentTop, contentWidth - 10, 14);
    Add(Page::Maintenance, WC_BUTTONW, T(text::kChoiceRepair), BS_AUTORADIOBUTTON, IdChoiceRepair, kMargin + 10,
        kContentTop + 20, contentWidth - 10, 14);
    Add(Page::Maintenance, WC_BUTTONW, T(text::kChoiceRemove), BS_AUTORADIOBUTTON, IdChoiceRemove, kMargin + 10,
        kContentTop + 40, contentWidth - 10, 14);
    // Change is the initial choice. The call clears every button from the first identifier to the
    // last, so the three choices must keep identifiers in one range.
    CheckRadioButton(window_, IdChoiceChange, IdChoiceRemove, IdChoiceChange);

    HWND license = Add(Page::License, LicenseViewClass(), L"",
                       WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, IdLicenseText,
                       kMargin, kContentTop - 8, contentWidth, 106);
    GiveKeysBack(license);
    Add(Page::License, WC_BUTTONW, T(text::kLicenseAccept), WS_TABSTOP | BS_AUTOCHECKBOX, IdLicenseAccept, kMargin,
        kContentTop + 104, contentWidth, 12);

    Add(Page::Folder, WC_EDITW, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, IdFolderEdit, kMargin, kContentTop, 240,
        14);
    Add(Page::Folder, WC_BUTTONW, T(text::kBrowse), WS_TABSTOP | BS_PUSHBUTTON, IdBrowse, 254, kContentTop - 1, 56, 15);
    Add(Page::Folder, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, IdFolderStatus, kMargin, 72,
        contentWidth, 60);

    Add(Page::Features, WC_TREEVIEWW, L"",
        WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
            TVS_SHOWSELALWAYS,
        IdFeatureTree, kMargin, kContentTop - 8, 190, 124);
    Add(Page::Features, WC_BUTTONW, T(text::kSkipFeature), WS_TABSTOP | BS_PUSHBUTTON, IdFeatureToggle, 206, 151, 104,
        15);
    Add(Page::Features, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, IdFeatureInfo, 206, kContentTop - 8,
        104, 96);

    Add(Page::Disk, WC_LISTBOXW, L"",
        WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
        IdDiskList, kMargin, kContentTop - 8, contentWidth, 124);

    Add(Page::Progress, WC_STATICW, L"", SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX, IdActionText, kMargin, kContentTop,
        contentWidth, 12);
    Add(Page::Progress, WC_STATICW, L"", SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX, IdActionData, kMargin,
        kContentTop + 14, contentWidth, 12);
    HWND bar = Add(Page::Progress, PROGRESS_CLASSW, L"", 0, IdProgressBar, kMargin, kContentTop + 32, contentWidth, 12);
    // The bar's range has to be the same kProgressRange that UpdateProgress scales its position
    // to.
    SendMessageW(bar, PBM_SETRANGE32, 0, kProgressRange);
    Add(Page::Progress, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, IdProgressText, kMargin, kContentTop + 48, contentWidth,
        12);

    // The pictures, hidden until a page with one is shown (PlaceHeading).
    for (const int id : {IdSideImage, IdBanner}) ShowWindow(Add({}, WC_STATICW, L"", SS_BITMAP, id, 0, 0, 1, 1), SW_HIDE);
    // The line has the identifier 0 and cannot be looked up by one, so its handle is kept for
    // StartCompact to hide it.
    separator_ = Add({}, WC_STATICW, L"", SS_ETCHEDHORZ, 0, 0, kButtonTop - 8, kWidth, 1);
    Add({}, WC_BUTTONW, T(text::kBack), WS_TABSTOP | BS_PUSHBUTTON, IdBack, 150, kButtonTop, 50, 15);
    Add({}, WC_BUTTONW, T(text::kNext), WS_TABSTOP | BS_DEFPUSHBUTTON, IdNext, 202, kButtonTop, 50, 15);
    Add({}, WC_BUTTONW, T(text::kCancel), WS_TABSTOP | BS_PUSHBUTTON, IdCancel, 260, kButtonTop, 50, 15);
}

// Turns window messages into calls of the wizard's own handlers. It runs from PumpWaiting's
// dispatch as well as inside the modal loops of message boxes and the folder dialog.
LRESULT Wizard::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kStartMessage:
        Start();
        return 0;
    case DM_GETDEFID:  // Enter presses the default button, as in a dialog
        return MAKELRESULT(IdNext, DC_HASDEFID);
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case IdNext: OnNext(); break;
            case IdBack: OnBack(); break;
            case IdCancel: OnCancel(); break;
            case IdBrowse: Browse(); break;
            case IdFeatureToggle: ToggleFeature(); break;
            case IdLicenseAccept:
                // Next follows the check box only while the License page is shown; on other pages
                // Show decides whether it is enabled.
                if (page_ == Page::License) EnableWindow(Item(IdNext), IsDlgButtonChecked(window_, IdLicenseAccept));
                break;
            default: break;
            }
        }
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IdFeatureTree && header->code == TVN_SELCHANGEDW) ShowFeatureInfo();
        // Space switches the selected feature, just as the button does. Returning TRUE keeps the
        // key out of the tree's search by typed letters.
        if (header->idFrom == IdFeatureTree && header->code == TVN_KEYDOWN &&
            reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_SPACE) {
            ToggleFeature();
            return TRUE;
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kAutoCloseTimer) Close();
        return 0;
    // The close box is not passed on to the default handling, which would destroy the window. On
    // the Finish page it hides the window; elsewhere it asks as Cancel does.
    case WM_CLOSE:
        if (page_ == Page::Finish) Close();
        else OnCancel();
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Handles everything in the queue before returning. The waits in Run and OnShutdown wake for new
// input, so a message seen but left behind might not wake them again.
void Wizard::PumpWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Dialog handling supplies Tab, arrow keys, Enter and Escape. A hidden window has no use
        // for these, so its messages, such as the posted start message, are dispatched directly.
        if (!IsWindowVisible(window_) || !IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// Keeps the window alive until the user has closed it and the session has ended. Once the window
// is closed, the wait for the other side is bounded; while it is open, there is no time limit.
int Wizard::Run(HANDLE endEvent) {
    std::optional<ULONGLONG> boundFrom;  // when the wait for the other side's end began
    while (!(closed_ && ended_)) {
        // The clock starts at the first of two events, the window closing or the end event being
        // signalled, and is not restarted by the second.
        if (!boundFrom && (closed_ || WaitForSingleObject(endEvent, 0) == WAIT_OBJECT_0)) boundFrom = GetTickCount64();
        DWORD timeout = INFINITE;
        if (boundFrom && closed_) {
            const ULONGLONG spent = GetTickCount64() - *boundFrom;
            // With the window closed 4000 ms after the clock started, 11000 ms remain. If the end
            // event came 20000 ms before the user closed the window, the time is used up and the
            // loop ends at once.
            if (spent >= kEndWaitMs) break;
            timeout = static_cast<DWORD>(kEndWaitMs - spent);
        }
        // An event that stays signalled would end each wait immediately and keep the loop
        // spinning, so it is then left out and only window messages wake the loop.
        const DWORD handles = WaitForSingleObject(endEvent, 0) == WAIT_OBJECT_0 ? 0 : 1;
        MsgWaitForMultipleObjects(handles, &endEvent, FALSE, timeout, QS_ALLINPUT);
        PumpWaiting();
    }
    return 0;
}

// Only stores the call and posts the start message. Requests cannot be made from here, since the
// installer is still waiting for this answer, so reading the product is left to Start.
uikit::HandshakeAnswer Wizard::OnInitialize(const uikit::InitializeCall& call) {
    install_ = call.install;
    resourceFolder_ = call.resourceFolder;
    uiLevel_ = call.uiLevel;
    compact_ = uiLevel_ == uikit::UILevel::Reduced || uiLevel_ == uikit::UILevel::Basic;
    // The pages read the installation once this answer is on its way.
    PostMessageW(window_, kStartMessage, 0, 0);
    // This program is the UI: the installer shows nothing of its own. At basic
    // UI it says so, and the installer then serves no requests.
    return uikit::HandshakeAnswer::TakeOver(uiLevel_ == uikit::UILevel::Basic ? uikit::UILevel::Basic
                                                                             : uikit::UILevel::None);
}

// Prepares the wizard once the handshake is answered. Basic UI goes straight to the compact
// window; otherwise the request connection is opened and the texts, the path, the features and the
// branding are read before the first page appears.
void Wizard::Start() {
    if (uiLevel_ == uikit::UILevel::Basic) {
        // No requests, so no language: only the plain texts file.
        LoadTexts(resourceFolder_, L"", texts_, log_);
        StartCompact();
        return;
    }
    uikit::Result<uikit::RequestClient> opened = session_->OpenRequests();
    // Without a request connection nothing can be read or chosen, so the wizard goes directly to
    // the Finish page with the error.
    if (!opened) {
        ShowFinish(Texts().failedTitle, Format(T(text::kLostText), {opened.error().message}));
        ShowWindow(window_, SW_SHOW);
        return;
    }
    requests_.emplace(std::move(*opened));
    // A property that cannot be read looks the same as one that is not set: both give empty text,
    // and the code below falls back on defaults.
    auto property = [&](const wchar_t* name) {
        auto value = requests_->GetProperty(install_, name);
        return value ? *value : std::wstring();
    };
    productName_ = property(L"ProductName");
    version_ = property(L"ProductVersion");
    manufacturer_ = property(L"Manufacturer");
    // Comes before LoadTexts, so that what LoadTexts logs can reach this destination too.
    log_.AlsoTo(property(L"EMBEDDEDUIPROXYLOG"));
    LoadTexts(resourceFolder_, property(L"ProductLanguage"), texts_, log_);
    ApplyTexts();
    SetWindowTextW(window_, productName_.empty() ? T(text::kAppTitle) : (productName_ + T(text::kTitleSuffix)).c_str());

    // The folder the package lets the user choose: the one its authoring names, else the usual ones.
    folderProperty_ = property(L"WIXUI_INSTALLDIR");
    // The first of these names with a value wins, and only if the package named none: with
    // INSTALLDIR empty and INSTALLFOLDER set, the latter is taken. If none has a value,
    // folderProperty_ stays empty and ApplyFolder accepts the page without a request.
    for (const wchar_t* name : {L"INSTALLDIR", L"INSTALLFOLDER", L"APPLICATIONFOLDER", L"TARGETDIR"})
        if (folderProperty_.empty() && !property(name).empty()) folderProperty_ = name;
    folder_ = property(folderProperty_.c_str());

    if (auto database = requests_->GetActiveDatabase(install_)) database_ = *database;
    // Reads through the requests, so it has to come before the compact branch ends them.
    ReadPath();
    if (compact_) {
        // Reduced UI: no choices; the installation goes on at once.
        requests_->EndServing();
        StartCompact();
        return;
    }
    features_.Load(*requests_, install_, database_);
    FillFeatures();
    // Must precede the first Show: Flow reads the page switches set here, and PlaceHeading needs
    // the pictures to leave room for them.
    LoadBranding();

    Show(Flow().front());
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
}

// Decides whether this is an installation, upgrade, repair, removal or maintenance from the
// installer's properties. The values of the properties that hold replaced products are joined
// together, so facts.replaced is empty when none of them found an older product.
void Wizard::ReadPath() {
    auto property = [&](const std::wstring& name) {
        auto value = requests_->GetProperty(install_, name);
        return value ? *value : std::wstring();
    };
    ActivationFacts facts{property(L"Installed"), property(L"REMOVE"), property(L"REINSTALL"), L""};
    // The properties the Upgrade table names hold the older products once the installer has looked for them.
    if (auto rows = requests_->SelectRows(database_, L"Upgrade", {L"ActionProperty", L"Attributes"}, {}, L""))
        for (const std::wstring& name : ReadUpgradeRows(*rows).replaced) facts.replaced += property(name);
    // path_ follows the user's choice later, while firstPath_ keeps what the command line and the
    // machine asked for. Flow, OnCancel, StartInstall and ShowResult compare against that starting
    // point.
    firstPath_ = path_ = FirstPath(facts);
}

// Shrinks the wizard to the progress band and Cancel. Back, Next and the line are hidden, Cancel
// moves up to where the smaller window can show it, and the Progress page is shown at once.
void Wizard::StartCompact() {
    ShowWindow(Item(IdBack), SW_HIDE);
    ShowWindow(Item(IdNext), SW_HIDE);
    ShowWindow(separator_, SW_HIDE);
    const DialogUnits units(font_);
    SetWindowPos(Item(IdCancel), nullptr, units.X(260), units.Y(kCompactButtonTop), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Resize(kCompactHeight);
    Show(Page::Progress);
    // Comes after Show, which writes the ordinary progress title and text into the same two
    // controls.
    if (uiLevel_ == uikit::UILevel::Basic) {
        // No requests at basic UI: nothing says what the installation is doing but its messages.
        SetText(IdPageTitle, T(text::kBasicTitle));
        SetText(IdPageText, T(text::kBasicText));
    }
    ShowWindow(window_, SW_SHOW);
}

// Lists the pages of the current path in order. It is computed afresh on each call, so a choice
// that changes path_ changes what follows. The list has at least one page in every case, which
// Show relies on when it takes the front.
std::vector<Page> Wizard::Flow() const {
    switch (path_) {
    case Path::Install:
    case Path::Upgrade: {
        std::vector<Page> flow{Page::Welcome};
        if (hasLicense_) flow.push_back(Page::License);
        if (folderPage_) flow.push_back(Page::Folder);
        if (featuresPage_) flow.push_back(Page::Features);
        if (diskPage_) flow.push_back(Page::Disk);
        flow.push_back(Page::Ready);
        return flow;
    }
    // Until a choice is made there is no next page to name. Once OnNext sets path_ to Change, the
    // list becomes Maintenance, Features, Ready and the step goes to Features.
    case Path::Maintenance: return {Page::Maintenance};
    case Path::Change: return {Page::Maintenance, Page::Features, Page::Ready};
    default:
        // Repair or removal the command line asked for needs only its confirmation.
        if (firstPath_ == path_) return {Page::Ready};
        return {Page::Maintenance, Page::Ready};
    }
}

// Layout gave these controls their captions in Create, before Start had loaded the package's
// texts, so they are set again here.
void Wizard::ApplyTexts() {
    // The texts that stay on their controls; the pages set the others each time they are shown.
    for (const auto& [id, builtIn] : {std::pair{IdBack, text::kBack}, {IdCancel, text::kCancel}, {IdBrowse, text::kBrowse},
                                     {IdChoiceChange, text::kChoiceChange}, {IdChoiceRepair, text::kChoiceRepair},
                                     {IdChoiceRemove, text::kChoiceRemove}, {IdLicenseAccept, text::kLicenseAccept}})
        SetText(id, T(builtIn));
}

// A page is left out only when its property has a value other than "0": "1" and "no" both remove
// it. An unset or empty property, or one that cannot be read, keeps the page.
bool Wizard::PageOn(const wchar_t* property) {
    auto value = requests_->GetProperty(install_, property);
    const bool off = value && !value->empty() && *value != L"0";
    if (off) log_.Line(std::wstring(property) + L"=" + *value + L": the page is left out");
    return !off;
}

void Wizard::LoadBranding() {
    folderPage_ = PageOn(L"CORVELUI_NOFOLDERPAGE");
    featuresPage_ = PageOn(L"CORVELUI_NOFEATURESPAGE");
    diskPage_ = PageOn(L"CORVELUI_NODISKPAGE");
    if (std::optional<License> license = LoadLicense(resourceFolder_, log_)) ShowLicense(*license);
    LoadPictures();
}

// Starts GDI+ and puts the pictures into their hidden controls; PlaceHeading shows them later.
// Neither a failed start nor a missing picture stops the wizard, which then uses the full width
// for its text.
void Wizard::LoadPictures() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr) != Gdiplus::Ok) {
        // A zero token tells the destructor that there is nothing to shut down.
        gdiplus_ = 0;
        log_.Line(L"GDI+ did not start: no pictures");
        return;
    }
    const DialogUnits units(font_);
    // The side picture may take 120 by 178 - 8 = 170 dialog units, which ends it at the line above
    // the buttons. The limits are passed in pixels for the current font.
    side_ = LoadPicture(resourceFolder_, L"CorvelUI.side", units.X(kSideMaxWidth), units.Y(kButtonTop - 8), log_);
    banner_ = LoadPicture(resourceFolder_, L"CorvelUI.banner", units.X(kBannerMaxWidth), units.Y(kBannerHeight), log_);
    RECT client{};
    GetClientRect(window_, &client);
    for (const auto& [id, picture] : {std::pair{IdSideImage, &side_}, {IdBanner, &banner_}}) {
        if (!*picture) continue;
        // The banner is set flush with the right edge of the client area; the side picture starts
        // at the left edge.
        const int x = id == IdBanner ? client.right - (*picture)->width : 0;
        SetWindowPos(Item(id), nullptr, x, 0, (*picture)->width, (*picture)->height, SWP_NOZORDER);
        // The control only displays the bitmap. side_ and banner_ still own it and must outlive
        // the window.
        SendMessageW(Item(id), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>((*picture)->bitmap.get()));
    }
}

// Chooses the picture for a page and fits the title and text beside it. Welcome and Finish take
// the side picture, the other pages the banner, so the two are never visible together.
void Wizard::PlaceHeading(Page page) {
    // The title and the text make room for the page's picture.
    const DialogUnits units(font_);
    const bool sidePage = page == Page::Welcome || page == Page::Finish;
    const bool side = sidePage && side_ && !compact_, banner = !sidePage && banner_ && !compact_;
    ShowWindow(Item(IdSideImage), side ? SW_SHOW : SW_HIDE);
    ShowWindow(Item(IdBanner), banner ? SW_SHOW : SW_HIDE);
    RECT client{};
    GetClientRect(window_, &client);
    // Picture widths are already in pixels, while margins are converted from dialog units. Without
    // a picture the text runs from 10 units to 310, the 300 units Layout gave it; a side picture
    // moves the left edge, a banner the right.
    const int left = side ? side_->width + units.X(kMargin) : units.X(kMargin);
    const int right = client.right - (banner ? banner_->width + units.X(4) : units.X(kMargin));
    // Pages with their own fields keep the explanation to two lines above them.
    const bool textOnly = page == Page::Welcome || page == Page::Ready || page == Page::Finish;
    SetWindowPos(Item(IdPageTitle), nullptr, left, units.Y(7), right - left, units.Y(12), SWP_NOZORDER);
    SetWindowPos(Item(IdPageText), nullptr, left, units.Y(kTextTop), right - left, units.Y(textOnly ? 140 : 18), SWP_NOZORDER);
}

// Fills the license control and decides through hasLicense_ whether Flow includes the License
// page. No result means that no control could show it, zero that it has no text; both are logged
// and leave the page out.
void Wizard::ShowLicense(const License& license) {
    const std::optional<int> shown = FillLicenseView(Item(IdLicenseText), license);
    hasLicense_ = shown && *shown > 0;
    if (!shown) log_.Line(L"no rich edit control to show the RTF license: the wizard goes on without a License page");
    else if (!hasLicense_) log_.Line(L"the license shows no text: the wizard goes on without a License page");
    else
        log_.Line(std::wstring(L"the License page shows ") + (license.rtf ? L"an RTF" : L"a text") + L" license of " +
                  std::to_wstring(*shown) + L" characters");
}

std::wstring Wizard::ProductOrDefault() const { return productName_.empty() ? T(text::kUnnamedProduct) : productName_; }

// Switches to a page: shows its controls, fills in its texts, sets the buttons and places the
// focus. Every change of page passes through here, so rules about what is enabled on a page belong
// here.
void Wizard::Show(Page page) {
    // A lost request connection ends the choice pages. Progress and Finish are exempt, as they
    // need no requests; this also keeps ShowFinish, which calls Show again, from looping.
    if (requests_ && requests_->Failed() && page < Page::Progress) {
        ShowFinish(Texts().failedTitle, Format(T(text::kLostText), {requests_->Failed()->message}));
        return;
    }
    page_ = page;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        for (HWND control : pages_[i]) ShowWindow(control, i == static_cast<std::size_t>(page) ? SW_SHOW : SW_HIDE);

    // Indexed by the page's number, so the order must match the Page values before Ready.
    static constexpr const wchar_t* kTitles[] = {text::kWelcomeTitle, text::kLicenseTitle, text::kMaintenanceTitle,
                                                 text::kFolderTitle, text::kFeaturesTitle, text::kDiskTitle};
    if (page < Page::Ready) SetText(IdPageTitle, T(kTitles[static_cast<int>(page)]));
    if (page == Page::Ready) SetText(IdPageTitle, Texts().readyTitle);
    if (page == Page::Progress) SetText(IdPageTitle, Texts().progressTitle);
    PlaceHeading(page);

    switch (page) {
    case Page::Welcome: {
        const std::wstring version = version_.empty() ? T(text::kUnknown) : version_;
        const std::wstring manufacturer = manufacturer_.empty() ? T(text::kUnknown) : manufacturer_;
        // The upgrade text has one more placeholder than the welcome text, for the older version,
        // so version and manufacturer move to %3 and %4 there.
        SetText(IdPageText, path_ == Path::Upgrade
                                ? Format(T(text::kUpgradeText), {ProductOrDefault(), T(text::kOlderVersion), version, manufacturer})
                                : Format(T(text::kWelcomeText), {ProductOrDefault(), version, manufacturer}));
        break;
    }
    case Page::License:
        SetText(IdPageText, T(text::kLicenseText));
        break;
    case Page::Maintenance:
        SetText(IdPageText, Format(T(text::kMaintenanceText), {ProductOrDefault(), version_.empty() ? T(text::kUnknown) : version_}));
        break;
    case Page::Folder:
        SetText(IdPageText, T(text::kFolderText));
        // Shows the folder last accepted. Text typed but not confirmed with Next is dropped when
        // the user leaves the page and comes back.
        SetText(IdFolderEdit, folder_);
        SetText(IdFolderStatus, L"");
        break;
    case Page::Features:
        SetText(IdPageText, features_.All().empty() ? T(text::kNoFeatures) : Changing() ? T(text::kChangeFeaturesText) : L"");
        ShowFeatureInfo();
        break;
    case Page::Disk:
        SetText(IdPageText, T(text::kDiskText));
        FillDisk();
        break;
    case Page::Ready:
        FillReady();
        break;
    case Page::Progress:
        SetText(IdPageText, Format(T(text::kProgressText), {Texts().verb, ProductOrDefault()}));
        break;
    default:
        break;
    }
    const bool installing = page == Page::Progress;
    const std::vector<Page> flow = Flow();
    EnableWindow(Item(IdBack), page < Page::Progress && page != flow.front());
    // Reading the check box here keeps Next enabled when the user returns to a license already
    // accepted.
    EnableWindow(Item(IdNext), !installing && (page != Page::License || IsDlgButtonChecked(window_, IdLicenseAccept)));
    // Once a cancel has been confirmed, Cancel stays disabled on whatever page follows.
    EnableWindow(Item(IdCancel), page != Page::Finish && !cancelPending_ && !cancelSent_);
    SetText(IdNext, page == Page::Ready ? Texts().readyButton : page == Page::Finish ? T(text::kFinish) : T(text::kNext));
    // The first field of the page, or the default button, has the focus.
    HWND first = nullptr;
    // Runs after the buttons and fields have been enabled or disabled, as a disabled control is
    // passed over. On the Progress page there is no such field, so Cancel gets the focus.
    for (HWND control : pages_[static_cast<std::size_t>(page)])
        if (!first && (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(control)) first = control;
    SetFocus(first ? first : Item(installing ? IdCancel : IdNext));
}

// Does what leaving the current page requires, then moves one step along Flow. A page that is not
// ready to be left returns early and stays.
void Wizard::OnNext() {
    switch (page_) {
    case Page::Maintenance:
        // path_ is set before Flow is called below, so the step already follows the chosen path:
        // Repair gives Maintenance, Ready and leads straight to Ready.
        path_ = IsDlgButtonChecked(window_, IdChoiceRepair)   ? Path::Repair
                : IsDlgButtonChecked(window_, IdChoiceRemove) ? Path::Remove
                                                              : Path::Change;
        break;
    case Page::Folder:
        if (!ApplyFolder()) return;
        break;
    case Page::License:
        if (!IsDlgButtonChecked(window_, IdLicenseAccept)) return;
        break;
    case Page::Ready: StartInstall(); return;
    case Page::Finish: Close(); return;
    case Page::Progress: return;
    default: break;
    }
    const std::vector<Page> flow = Flow();
    const auto at = std::find(flow.begin(), flow.end(), page_);
    if (at != flow.end() && at + 1 != flow.end()) Show(*(at + 1));
}

// Steps back along Flow. On the first page, or on one outside the list such as Progress, it does
// nothing.
void Wizard::OnBack() {
    const std::vector<Page> flow = Flow();
    const auto at = std::find(flow.begin(), flow.end(), page_);
    if (at == flow.end() || at == flow.begin()) return;
    if (*(at - 1) == Page::Maintenance) {
        // Back to the choice: what the Features page switched is undone.
        RevertFeatureChanges();
        // Shortens Flow to the Maintenance page alone again, so that the next choice sets the path
        // afresh.
        path_ = Path::Maintenance;
    }
    Show(*(at - 1));
}

// Asks for confirmation and records the cancel; the installer learns of it when OnMessage answers
// its next message. Further requests are ignored while one is pending or has been sent.
void Wizard::OnCancel() {
    if (page_ == Page::Finish) {
        Close();
        return;
    }
    if (cancelPending_ || cancelSent_) return;
    const bool installed = firstPath_ != Path::Install && firstPath_ != Path::Upgrade;
    if (MessageBoxW(window_, installed && page_ < Page::Progress ? T(text::kConfirmCancelChange) : T(text::kConfirmCancel),
                    ProductOrDefault().c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    cancelPending_ = true;
    if (page_ < Page::Progress) {
        // The handshake is long answered, so the way out is IDCANCEL on the installer's first message.
        // Where that answer is ignored, the installation must do nothing: a new product goes on with
        // every feature switched off, an installed one with no change asked for.
        cancelledBeforeInstall_ = true;
        // The feature states must be set before EndServing, after which no more requests are
        // served and the installer goes on.
        if (requests_) {
            if (installed) RevertFeatureChanges();
            else
                for (const Feature& feature : features_.All())
                    (void)requests_->SetFeatureState(install_, feature.id, uikit::InstallState::Absent);
            requests_->EndServing();
        }
        Show(Page::Progress);
    }
    // Set after Show, so the note appears on the Progress page. OnMessage leaves this line alone
    // while a cancel is pending or sent.
    SetText(IdActionData, T(text::kCancelling));
    EnableWindow(Item(IdCancel), FALSE);
}

// Sends a changed folder to the installer and returns whether the page may be left. An empty field
// or a refusal keeps the user on the page with the reason shown.
bool Wizard::ApplyFolder() {
    wchar_t buffer[MAX_PATH * 4] = {};
    GetWindowTextW(Item(IdFolderEdit), buffer, static_cast<int>(std::size(buffer)));
    const std::wstring typed = buffer;
    if (typed.empty()) {
        SetText(IdFolderStatus, T(text::kFolderEmpty));
        return false;
    }
    // An unchanged folder needs no request, and without a folder property there is nothing to set.
    if (typed == folder_ || folderProperty_.empty()) return true;
    auto answer = requests_->SetTargetPath(install_, folderProperty_, typed);
    // A request that itself fails is given an error code, so it follows the same path as a refusal
    // by the installer.
    const DWORD code = answer ? *answer : ERROR_FUNCTION_FAILED;
    if (code != 0) {
        SetText(IdFolderStatus, Format(T(text::kFolderRefused), {std::to_wstring(code), SystemText(code)}));
        SetFocus(Item(IdFolderEdit));
        return false;
    }
    auto resolved = requests_->GetProperty(install_, folderProperty_);
    // The installer may store the folder in another form than typed, so its own value is read
    // back; the typed text stands in if that fails.
    folder_ = resolved && !resolved->empty() ? *resolved : typed;
    // A new folder can change the costs, so the features are read again and the tree's labels
    // updated.
    features_.Refresh(*requests_, install_);
    FillFeatures();
    return true;
}

// Only fills in the edit field; the folder is checked and sent when Next calls ApplyFolder.
// Cancelling, or choosing something without a file system path, leaves the field as it was.
void Wizard::Browse() {
    BROWSEINFOW info{};
    info.hwndOwner = window_;
    info.lpszTitle = T(text::kBrowseCaption);
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info)) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(chosen, path)) SetText(IdFolderEdit, path);
        CoTaskMemFree(chosen);
    }
}

std::wstring Wizard::StateText(std::size_t index) const {
    const bool will = features_.WillInstall(index);
    if (!Changing()) return will ? T(text::kWillInstall) : T(text::kWillNotInstall);
    // In maintenance what is there now comes first, then what the change does to it.
    if (features_.IsInstalled(index)) return will ? T(text::kInstalled) : T(text::kWillBeRemoved);
    return will ? T(text::kWillBeAdded) : T(text::kNotInstalled);
}

std::wstring Wizard::FeatureLabel(std::size_t index) const {
    const Feature& feature = features_.All()[index];
    return feature.title + L" (" + StateText(index) + L", " + Format(T(text::kFeatureCost), {std::to_wstring(feature.costKb)}) +
           L")";
}

// Brings the feature tree up to date. It is built in full the first time; while the number of
// features stays the same, later calls only change labels. featureItems_ and featureLabels_ share
// the indices of features_.All().
void Wizard::FillFeatures() {
    HWND tree = Item(IdFeatureTree);
    const std::vector<Feature>& all = features_.All();
    if (featureItems_.size() == all.size() && !all.empty()) {
        // Same features, new states and costs: relabel in place, keeping the selection and the scroll;
        // only the labels that changed, as each relabelling lays the whole tree out again.
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Hidden features have no item in the tree.
            if (!featureItems_[i]) continue;
            std::wstring label = FeatureLabel(i);
            if (label == featureLabels_[i]) continue;
            featureLabels_[i] = label;
            TVITEMW item{};
            item.mask = TVIF_TEXT;
            item.hItem = featureItems_[i];
            item.pszText = label.data();
            TreeView_SetItem(tree, &item);
        }
        return;
    }
    TreeView_DeleteAllItems(tree);
    featureItems_.assign(all.size(), nullptr);
    featureLabels_.assign(all.size(), std::wstring());
    // Children with the same parent keep the order they were added in, so siblings appear in the
    // order of features_.All().
    std::multimap<std::size_t, std::size_t> children;  // parent index (SIZE_MAX: top) -> child, in Display order
    for (std::size_t i = 0; i < all.size(); ++i) children.emplace(all[i].parentIndex, i);
    // Parents before children, without recursion: a tree may be deeper than any stack wants.
    std::vector<std::pair<std::size_t, HTREEITEM>> pending{{SIZE_MAX, TVI_ROOT}};
    std::vector<std::size_t> expand;
    while (!pending.empty()) {
        // The pair is copied, so it remains valid after pop_back. Taking parents from the end does
        // not disturb siblings, since all children of one parent are inserted in a single pass.
        const auto [parent, parentItem] = pending.back();
        pending.pop_back();
        const auto range = children.equal_range(parent);
        for (auto child = range.first; child != range.second; ++child) {
            const std::size_t index = child->second;
            if (all[index].display == 0) continue;  // hidden, with everything below it
            std::wstring label = FeatureLabel(index);
            TVINSERTSTRUCTW insert{};
            insert.hParent = parentItem;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_PARAM;
            insert.item.pszText = label.data();
            // The index travels with the item; ShowFeatureInfo and ToggleFeature read it back to
            // find the feature.
            insert.item.lParam = static_cast<LPARAM>(index);
            featureItems_[index] = TreeView_InsertItem(tree, &insert);
            featureLabels_[index] = std::move(label);
            // An odd Display value means shown expanded, an even one collapsed: 3 is opened, 4 is
            // not. Opening waits until the tree is complete, because an item without children yet
            // cannot be expanded.
            if (all[index].display % 2 == 1) expand.push_back(index);
            pending.emplace_back(index, featureItems_[index]);
        }
    }
    for (std::size_t index : expand) TreeView_Expand(tree, featureItems_[index], TVE_EXPAND);
    EnableWindow(tree, !all.empty());
    if (HTREEITEM first = TreeView_GetRoot(tree)) TreeView_SelectItem(tree, first);
}

// Describes the selected feature and sets the button's caption and state to match. Without a
// selection both are cleared or disabled.
void Wizard::ShowFeatureInfo() {
    HWND tree = Item(IdFeatureTree);
    HTREEITEM selected = TreeView_GetSelection(tree);
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = selected;
    if (!selected || !TreeView_GetItem(tree, &item)) {
        SetText(IdFeatureInfo, L"");
        EnableWindow(Item(IdFeatureToggle), FALSE);
        return;
    }
    const auto index = static_cast<std::size_t>(item.lParam);
    const Feature& feature = features_.All().at(index);
    std::wstring info = feature.title + L"\n" + StateText(index) + L"\n" + Format(T(text::kFeatureCost), {std::to_wstring(feature.costKb)}) + L"\n\n" + feature.description;
    if (!features_.CanToggle(index)) info += std::wstring(L"\n\n") + T(text::kFeatureFixed);
    SetText(IdFeatureInfo, info);
    const bool will = features_.WillInstall(index);
    // The caption names what pressing the button would do, so it is the opposite of the present
    // state: a feature that will be installed offers to skip it, or to remove it in maintenance.
    SetText(IdFeatureToggle, Changing() ? (will ? T(text::kRemoveFeature) : T(text::kAddFeature))
                                        : (will ? T(text::kSkipFeature) : T(text::kInstallFeature)));
    EnableWindow(Item(IdFeatureToggle), features_.CanToggle(index));
}

void Wizard::ToggleFeature() {
    HWND tree = Item(IdFeatureTree);
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = TreeView_GetSelection(tree);
    if (!item.hItem || !TreeView_GetItem(tree, &item)) return;
    const auto index = static_cast<std::size_t>(item.lParam);
    // The Space key gets here without the button, so a disabled button alone would not stop a
    // fixed feature.
    if (!features_.CanToggle(index)) return;
    const std::uint32_t code = features_.Toggle(*requests_, install_, index);
    // Switching one feature can affect others, so all labels are compared again, not just the
    // selected one.
    FillFeatures();
    ShowFeatureInfo();
    if (code != 0) {
        wchar_t info[2048] = {};
        // ShowFeatureInfo has just rewritten the text, so the refusal is appended afterwards; the
        // other way round it would be overwritten.
        GetWindowTextW(Item(IdFeatureInfo), info, 2048);
        SetText(IdFeatureInfo, std::wstring(info) + L"\n\n" + Format(T(text::kFeatureRefused), {std::to_wstring(code)}));
    }
}

void Wizard::RevertFeatureChanges() {
    if (!requests_) return;
    // Each feature the user switched goes back to what is installed; the others were never touched.
    for (std::size_t i = 0; i < features_.All().size(); ++i) {
        // A difference between the planned and the installed state marks a feature as switched.
        // One installed but set for removal goes back to Local, one added goes back to Absent.
        if (features_.WillInstall(i) == features_.IsInstalled(i)) continue;
        (void)requests_->SetFeatureState(install_, features_.All()[i].id,
                                         features_.IsInstalled(i) ? uikit::InstallState::Local : uikit::InstallState::Absent);
    }
    features_.Refresh(*requests_, install_);
    FillFeatures();
}

// Adds up the space each drive needs and compares it with what is free. The list is rebuilt each
// time the page is shown, since folder and features may have changed in between.
void Wizard::FillDisk() {
    HWND list = Item(IdDiskList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const int tabs[] = {40, 140};
    SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs));
    std::map<std::wstring, std::int64_t> required;  // drive -> kilobytes
    if (auto components = requests_->SelectRows(database_, L"Component", {L"Component"}, {}, L"")) {
        for (const uikit::Row& row : *components) {
            if (row.empty()) continue;
            auto state = requests_->GetComponentState(install_, row[0]);
            if (!state || !WillRun(state->action)) continue;
            // One answer per drive the component touches, until the installer says there are no more.
            for (std::int32_t drive = 0; drive < 26; ++drive) {
                auto cost = requests_->EnumComponentCosts(install_, row[0], drive, state->action);
                if (!cost || cost->status != 0) break;
                // Costs add up per drive: two components needing 100 and 50 KB on the same drive
                // make one line of 150 KB.
                required[cost->drive] += cost->kilobytes;
            }
        }
    }
    for (const auto& [drive, kilobytes] : required) {
        ULARGE_INTEGER available{};
        // The query needs a root path, so "C:" becomes "C:\", while a name that already ends in a
        // backslash is used as it is.
        const std::wstring root = drive + (drive.empty() || drive.back() == L'\\' ? L"" : L"\\");
        GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr);
        // Bytes become kilobytes, the unit of the costs: 1048576 bytes free count as 1024. A need
        // exactly equal to the free space still fits.
        const std::int64_t free = static_cast<std::int64_t>(available.QuadPart / 1024);
        const std::wstring line = Format(kilobytes > free ? T(text::kDiskShort) : T(text::kDiskLine),
                                         {drive, std::to_wstring(kilobytes), std::to_wstring(free)});
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    if (required.empty()) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(T(text::kDiskNothing)));
}

// Sums up what will happen before the user confirms: one sentence for repair and removal, the
// added and removed features for a change, and the folder with the chosen features for an
// installation or upgrade.
void Wizard::FillReady() {
    switch (path_) {
    case Path::Repair: SetText(IdPageText, Format(T(text::kRepairReadyText), {ProductOrDefault()})); return;
    case Path::Remove: SetText(IdPageText, Format(T(text::kRemoveReadyText), {ProductOrDefault()})); return;
    case Path::Change: {
        std::wstring added, removed;
        for (std::size_t i = 0; i < features_.All().size(); ++i) {
            if (features_.WillInstall(i) == features_.IsInstalled(i)) continue;
            std::wstring& list = features_.WillInstall(i) ? added : removed;
            list += (list.empty() ? L"" : L", ") + features_.All()[i].title;
        }
        SetText(IdPageText, Format(T(text::kChangeReadyText), {ProductOrDefault(), added.empty() ? T(text::kNoFeatureChosen) : added,
                                                            removed.empty() ? T(text::kNoFeatureChosen) : removed}));
        return;
    }
    default: break;
    }
    std::wstring chosen;
    std::size_t count = 0;
    for (std::size_t i = 0; i < features_.All().size(); ++i) {
        if (!features_.WillInstall(i)) continue;
        // All chosen features are counted but only the first eight named: with ten, the text lists
        // eight titles and ends in ", ... (10)".
        if (++count <= 8) chosen += (chosen.empty() ? L"" : L", ") + features_.All()[i].title;
    }
    if (count > 8) chosen += L", ... (" + std::to_wstring(count) + L")";
    SetText(IdPageText, Format(T(text::kReadyText), {ProductOrDefault(), folder_, chosen.empty() ? T(text::kNoFeatureChosen) : chosen}));
}

// Passes the confirmed path to the installer and lets it go on. All settings must precede
// EndServing; for a new installation, the folder and feature pages have already sent theirs.
void Wizard::StartInstall() {
    // What the chosen path asks of the installer. Set after costing, REMOVE=ALL alone unregisters the
    // product under Wine but leaves its files: the features' own states remove them.
    if (path_ == Path::Remove) {
        for (const Feature& feature : features_.All())
            (void)requests_->SetFeatureState(install_, feature.id, uikit::InstallState::Absent);
        (void)requests_->SetProperty(install_, L"REMOVE", L"ALL");
    } else if (path_ == Path::Repair && firstPath_ != Path::Repair) {
        // A repair the command line asked for keeps its own REINSTALLMODE.
        (void)requests_->SetProperty(install_, L"REINSTALL", L"ALL");
        (void)requests_->SetProperty(install_, L"REINSTALLMODE", L"omus");
    }
    // Closing the request connection lets InitializeEmbeddedUI return: the installation begins.
    requests_->EndServing();
    Show(Page::Progress);
}

void Wizard::UpdateProgress() {
    const int position = progress_.Position(kProgressRange);
    SendMessageW(Item(IdProgressBar), PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // Integer division rounds down, so 100 percent appears only when the position reaches the full
    // range.
    SetText(IdProgressText, Format(T(text::kProgressPercent), {std::to_wstring(position * 100 / kProgressRange)}));
}

// Shows each installer message on the Progress page and returns the answer to it. The message is
// displayed first; a waiting cancel then takes precedence over any question the message asks.
uikit::Answer Wizard::OnMessage(const uikit::Message& message) {
    using uikit::MessageKind;
    uikit::Answer answer = uikit::Answer::NotHandled;
    switch (message.kind) {
    case MessageKind::ActionStart:
        SetText(IdActionText, ActionTitle(message));
        if (!cancelPending_ && !cancelSent_) SetText(IdActionData, L"");
        break;
    case MessageKind::ActionData:
        if (!cancelPending_ && !cancelSent_) SetText(IdActionData, message.text);
        progress_.OnActionData();
        UpdateProgress();
        break;
    case MessageKind::Progress:
        progress_.OnProgress(message.fields);
        UpdateProgress();
        break;
    case MessageKind::InstallEnd:
        // Field 3: 1 when the installation succeeded, 0 when it failed or was cancelled.
        installSucceeded_ = Number(Field(message, 3)) == 1;
        ShowResult();
        break;
    default:
        break;
    }
    // Placed before the question below, so a user who has already cancelled is not asked anything
    // more. The answer is given once; cancelSent_ remembers it for ShowResult.
    if (cancelPending_) {
        // The answer the user confirmed, on the first message after the confirmation.
        cancelPending_ = false;
        cancelSent_ = true;
        return uikit::Answer::Cancel;
    }
    if (AsksUser(message) && !cancelSent_) {
        wchar_t caption[512] = {};
        GetWindowTextW(window_, caption, 512);
        answer = AskUser(window_, message, caption);
        // Giving up in a question ends the installation much like Cancel does, so ShowResult
        // reports it as cancelled instead of failed.
        if (answer == uikit::Answer::Cancel || answer == uikit::Answer::Abort) userGaveUp_ = true;
    }
    return answer;
}

// Switches to the Finish page and then writes its texts, which Show leaves unset for this page.
// finished_ keeps OnShutdown from replacing them with a second result.
void Wizard::ShowFinish(const wchar_t* title, const std::wstring& body) {
    finished_ = true;
    Show(Page::Finish);
    SetText(IdPageTitle, title);
    SetText(IdPageText, body);
}

void Wizard::ShowResult() {
    if (compact_) {
        // Reduced and basic UI end without a page to close: the installer's exit code tells the result.
        finished_ = true;
        Close();
        return;
    }
    const bool installed = firstPath_ != Path::Install && firstPath_ != Path::Upgrade;
    const text::PathTexts texts = Texts();
    // The order of these cases matters. No InstallEnd message means the outcome is unknown. An
    // early cancel also sets cancelSent_ once answered, so cancelledBeforeInstall_ is tested
    // first: success then means nothing was changed. Success after a later cancel means the
    // installation could not be stopped.
    if (!installSucceeded_) ShowFinish(texts.failedTitle, T(text::kEndedUnknownText));
    else if (*installSucceeded_ && cancelledBeforeInstall_)
        ShowFinish(texts.cancelledTitle, installed ? T(text::kCancelledUnchangedText) : T(text::kCancelledNothingText));
    else if (*installSucceeded_ && cancelSent_) ShowFinish(T(text::kNotStoppedTitle), Format(T(text::kNotStoppedText), {ProductOrDefault()}));
    else if (*installSucceeded_) ShowFinish(texts.doneTitle, Format(texts.doneText, {ProductOrDefault(), version_}));
    else if (cancelSent_ || userGaveUp_) ShowFinish(texts.cancelledTitle, T(text::kCancelledText));
    else ShowFinish(texts.failedTitle, T(text::kFailedText));
}

std::uint32_t Wizard::OnShutdown() {
    // Reached without an InstallEnd message, this reports an ending whose result is not known; in
    // compact mode it simply closes the window.
    if (!finished_) ShowResult();
    // The installer waits here for the user to read the result, as it waits for any final dialog.
    while (!closed_) {
        // No handles are waited for: only window messages can wake the loop, and the one that
        // leads to Close ends it.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        PumpWaiting();
    }
    return 0;
}

// Records the end of the session, which Run waits for. Only an end with an error, while the window
// is still open, puts up a Finish page of its own.
void Wizard::OnEnded(const std::optional<uikit::Error>& reason) {
    ended_ = true;
    if (reason && !closed_) {
        ShowFinish(Texts().failedTitle, Format(T(text::kLostText), {reason->message}));
        // The connection may be lost before Start has shown the window, so it is shown here. The
        // timer closes it if nobody does.
        ShowWindow(window_, SW_SHOW);
        SetTimer(window_, kAutoCloseTimer, kAutoCloseMs, nullptr);
    }
}

// Hides the window and lets the loops in Run and OnShutdown finish. The window itself lives until
// the destructor, so late installer messages can still write to its controls.
void Wizard::Close() {
    closed_ = true;
    KillTimer(window_, kAutoCloseTimer);
    ShowWindow(window_, SW_HIDE);
}

}  // namespace wizard
