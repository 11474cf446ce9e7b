// Drives a setup wizard the way a user would, through window messages to its
// real controls, and checks its pages the way accessibility tools do; nothing
// in the wizard knows it is being driven, and the driver knows none of its
// code: it finds the window and the controls by class, id or name.
//
//   WizardDriver.exe COMMAND [ARGUMENT...] [COMMAND ...]
//
// Commands run in order; each wait is bounded (60 s, times PROXY_TIME_FACTOR)
// and wakes when the wizard's windows change; a failed command
// ends the driver with exit code 1 and a line on standard error. WINDOW and
// CONTROL are references (ControlRef.h): class:NAME, #ID or a name, such as
// window class:CorvelSampleWizard, press Next, type class:Edit C:\Folder\.
//   desktop NAME         look for the wizard on the desktop NAME (a Wine virtual
//                        desktop the installation was started on); first, before any other
//   window WINDOW        the wizard's top-level window: class:NAME, or its whole title;
//                        before any command that looks at the wizard
//   title CONTROL        the control that shows the page's title, by which pages are told apart
//   wait-page TITLE      until the page title starts with TITLE
//   wait-control CONTROL until the page shows CONTROL, e.g. wait-control Finish
//   wait-enabled CONTROL until the page shows CONTROL enabled
//   wait-text TEXT       until a line of print (the page as print shows it) holds TEXT
//   print                the page: title, texts, fields, choices, lists, progress, buttons
//   features CONTROL     every item of the page's tree, walked with the arrow keys, each
//                        shown as the text of CONTROL (what the page says of the selection)
//   select-feature CONTROL TITLE
//                        move the tree's selection (keys) to the item whose CONTROL's
//                        first line is TITLE
//   press CONTROL        click a button or a choice
//   key NAME             a key to the focused control: enter escape tab space down up home end;
//                        shift+tab with Shift held down in the wizard's keyboard state
//   alt LETTER           Alt and the letter to the focused control: a mnemonic
//   focused              the focused control: its id and its text
//   wait-focus ID        until the control with the id ID has the focus
//   text CONTROL         the control's text, "text: ..." (its line breaks shown as " | ")
//   type CONTROL TEXT    select a field's text and type TEXT
//   wait-box / print-box / press-box BUTTON / move-box
//                        the message box the wizard shows: its text, icon and
//                        buttons; click its BUTTON (a reference, e.g. Retry); move it aside
//   progress             the page's progress bar: its position and range
//   rect                 the wizard's window rectangle on the screen: x y width height
//   client-rect          the same of the window's client area, inside its frame
//   dpi                  the DPI the wizard's window is shown at
//   dialog-size WIDTH HEIGHT DPI
//                        the size of a window with the wizard's frame around a client area of
//                        WIDTH x HEIGHT dialog units of the system's message font at DPI:
//                        "dialog size: width height", what a layout in dialog units comes to
//   redraw               the wizard's window and its controls painted again whole, as when
//                        it is uncovered: a photograph before and one after tell a stale paint
//   caret                the blinking caret's rectangle on the screen, "caret: x y width height",
//                        or "caret: none"; it differs between any two photographs
//   check-fit            fails, a line per control, when a visible text is wider (or, wrapped,
//                        taller) than its control, measured in the control's own font
//   check-tree CONTROL   fails, a line per item, when the tree as shown (not scrolled across)
//                        ends an item's text behind its edge (under the vertical scroll bar)
//   check-names          each visible control's accessible name (and a progress bar's value);
//                        fails, a line per control, for a control without one
//   common-controls      the comctl32 the wizard's process loaded: its path, and
//                        whether the wizard's buttons are comctl32's (version 6) or user32's
//   no-box               fails while the wizard shows a message box
//   wait-closed          until the wizard's window is gone or hidden
//   kill-installer       ends the wizard's parent process, the installer's (EmbeddedUIHost.exe),
//                        as Task Manager does (TerminateProcess), holding on to the wizard's process
//   since-kill           the milliseconds since kill-installer
//   clock                the driver's clock, in ms, now and at the last press's click:
//                        "clock: NOW, pressed PRESS"
//   wait-exit SECONDS    until the wizard's process has ended, at most SECONDS: its exit code
//                        and when it ended; fails when it still runs
//   while-installer      the waits that follow also give up (fail) once every EmbeddedUIHost.exe
//                        running now has ended: a window that came and went between two
//                        looks is never seen, and the installer's end says so
// Coordinates are the screen's own pixels: the driver is aware of the DPI.

#include "Changes.h"
#include "ControlRef.h"
#include "Driver.h"
#include "FitCheck.h"
#include "GdiHolders.h"
#include "NameCheck.h"
#include "TreeCheck.h"
#include "support/TimeFactor.h"

#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace driver;

const DWORD kWaitMs = testsupport::Scaled(DWORD{60000});
// A wait wakes when a change of the wizard's windows is told (Changes.h).
// Nothing tells a process's end or a change on a wizard the probe cannot be
// loaded into, so a wait also looks again after this long without a change
// told; and nothing at all tells the creation of the wizard's desktop, which
// is looked for this often (a short window at basic UI can come and go soon after).
constexpr DWORD kLookAgainMs = 250, kLookForDesktopMs = 20;

// The desktop the wizard runs on (a Wine virtual desktop), when it is not
// this driver's own: windows are found through the thread's desktop. The
// desktop exists while the installation runs: it may not exist yet when the
// driver starts, and no longer once the installation has ended.
std::wstring wizardDesktop;
bool onWizardDesktop = false;
// The references the script gave for the wizard's window and its page title.
std::wstring windowRef;
std::wstring titleRef;
// The wizard's process, held from kill-installer on so that its exit code can still be read once it has ended.
HANDLE wizardProcess = nullptr;
// The installer's processes while-installer named; none: the waits run to their bound.
std::vector<HANDLE> installerProcesses;
ULONGLONG killedAt = 0;
// The performance counter when the last press clicked its button.
LARGE_INTEGER pressedAt{};

// Moves this thread onto the wizard's desktop when it exists; answers whether
// the thread is there (or needs no other desktop). The driver owns no window,
// so the thread may move.
bool OnWizardDesktop() {
    if (wizardDesktop.empty() || onWizardDesktop) return true;
    HDESK desktop = OpenDesktopW(wizardDesktop.c_str(), 0, FALSE, GENERIC_ALL);
    onWizardDesktop = desktop && SetThreadDesktop(desktop);
    if (desktop && !onWizardDesktop) CloseDesktop(desktop);
    return onWizardDesktop;
}

Changes changes;

bool InstallerEnded() {
    if (installerProcesses.empty()) return false;
    for (HANDLE process : installerProcesses)
        if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
    return true;
}

// Until found() answers a window, or the bound passes: found() is asked again
// whenever a change is told, and after kLookAgainMs without one.
HWND WaitFor(const std::wstring& what, const std::function<HWND()>& found) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const bool onDesktop = OnWizardDesktop();
        if (onDesktop) changes.WatchDesktop();
        if (HWND window = onDesktop ? found() : nullptr) return window;
        if (InstallerEnded()) throw Failed{L"the installer ended before " + what};
        if (HWND wizard = onDesktop && !windowRef.empty() ? FindTopLevel(windowRef) : nullptr) changes.WatchWizard(wizard);
        const ULONGLONG waited = GetTickCount64() - start;
        if (waited > kWaitMs) throw Failed{L"timed out waiting for " + what};
        const DWORD left = static_cast<DWORD>(kWaitMs - waited) + 1, again = onDesktop ? kLookAgainMs : kLookForDesktopMs;
        changes.Wait(left < again ? left : again);
    }
}

// The wizard's window now, or null.
HWND ShownWizard() {
    if (windowRef.empty()) throw Failed{L"no window given: window class:NAME or window TITLE comes first"};
    return FindTopLevel(windowRef);
}

HWND Wizard() { return WaitFor(L"the window " + windowRef, ShownWizard); }

HWND Control(const std::wstring& ref) {
    HWND control = FindControl(Wizard(), ref);
    if (!control) throw Failed{L"no control " + ref + L" on the page"};
    return control;
}

std::wstring TitleOf(HWND window) {
    if (titleRef.empty()) throw Failed{L"no title given: title CONTROL comes before the pages"};
    HWND title = FindControl(window, titleRef);
    return title ? TextOf(title) : L"";
}

const std::map<std::wstring, WPARAM> kKeys = {{L"enter", VK_RETURN}, {L"escape", VK_ESCAPE}, {L"tab", VK_TAB},
                                              {L"space", VK_SPACE},  {L"down", VK_DOWN},     {L"up", VK_UP},
                                              {L"home", VK_HOME},    {L"end", VK_END}};

// A click as the button's own window procedure takes it; posted, so that a
// dialog the click opens does not hold the driver.
void Click(HWND button) {
    if (!IsWindowEnabled(button)) throw Failed{L"button \"" + TextOf(button) + L"\" is disabled"};
    QueryPerformanceCounter(&pressedAt);
    PostMessageW(button, BM_CLICK, 0, 0);
}

void PressKey(HWND target, WPARAM key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    if (key == VK_SPACE) PostMessageW(target, WM_CHAR, L' ', 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

void Settle(int posted);
HWND FocusedOrNone();

// A key pressed with Shift held: a posted key carries no Shift, which the
// wizard reads from its thread's keyboard state; this thread shares that
// state (AttachThreadInput) and sets Shift down in it until the key is handled.
void PressShifted(HWND target, WPARAM key) {
    const DWORD wizardThread = GetWindowThreadProcessId(target, nullptr);
    MSG none;
    PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE);  // a thread shares input only once it has a message queue
    if (!AttachThreadInput(GetCurrentThreadId(), wizardThread, TRUE)) throw Failed{L"cannot share the wizard's keyboard state"};
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    SetKeyboardState(keys);
    const HWND before = FocusedOrNone();
    PressKey(target, key);
    Settle(2);
    // The wizard reads Shift when it takes the key from its queue, which the
    // count of Settle does not prove on a loaded machine (seen: Shift+Tab
    // moving forward), so Shift stays down until the focus has moved (bounded).
    for (const ULONGLONG start = GetTickCount64(); FocusedOrNone() == before && GetTickCount64() - start < kWaitMs;)
        Sleep(kLookForDesktopMs);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(GetCurrentThreadId(), wizardThread, FALSE);
}

// The wizard's focused control, or null.
HWND FocusedOrNone() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(Wizard(), nullptr);
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

HWND Focused() {
    HWND focused = FocusedOrNone();
    if (!focused) throw Failed{L"no control has the focus"};
    return focused;
}

// Returns once the wizard's thread has handled the messages just posted to
// it (and one it posts itself in reply). A message sent to a thread is handled
// when the thread next reads its queue, before the posted message that read
// then returns; the next sent one only at the read after that posted one was
// handled. So each answered WM_NULL means one more posted message handled:
// an order of events, not a time.
void Settle(int posted) {
    HWND window = ShownWizard();
    for (int i = 0; i < posted + 2; ++i) Ask(window, WM_NULL);
}

HWND MessageBoxWindow() {
    DWORD wizardProcess = 0;
    GetWindowThreadProcessId(Wizard(), &wizardProcess);
    struct Search {
        DWORD process;
        HWND found;
    } search{wizardProcess, nullptr};
    struct Visit {
        static BOOL CALLBACK Window(HWND window, LPARAM parameter) {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == s->process && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        }
    };
    EnumWindows(&Visit::Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Which common controls the wizard runs with. Its application manifest asks
// for version 6, which Windows (and Wine) load from the side-by-side store
// and whose window classes replace user32's Button, Edit and Static in that
// process. Without it the process gets the system folder's comctl32 and
// user32's classes: both are visible from outside.
void PrintCommonControls() {
    DWORD process = 0;
    GetWindowThreadProcessId(Wizard(), &process);
    // A 32-bit driver cannot list a 64-bit process's modules; the classes tell it still.
    std::wstring path = L"(the modules of a 64-bit wizard cannot be listed from here)";
    if (HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, process);
        snapshot != INVALID_HANDLE_VALUE) {
        path = L"not loaded";
        MODULEENTRY32W module{};
        module.dwSize = sizeof(module);
        for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
            if (_wcsicmp(module.szModule, L"comctl32.dll") == 0) path = module.szExePath;
        CloseHandle(snapshot);
    }
    Print(L"comctl32: " + path);
    // A window class that comctl32 6 registers for the process carries the
    // assembly's version in its registered name, so its atom is not the one
    // of the plain class of the same name, which this driver (no manifest) uses.
    HWND button = Control(L"class:Button");
    WNDCLASSEXW plain{};
    plain.cbSize = sizeof(plain);
    const ATOM plainButton = static_cast<ATOM>(GetClassInfoExW(nullptr, WC_BUTTONW, &plain));
    const ATOM wizardButton = static_cast<ATOM>(GetClassLongPtrW(button, GCW_ATOM));
    Print(L"buttons: " + std::wstring(wizardButton != 0 && wizardButton != plainButton ? L"comctl32 6" : L"user32") +
          L" (class " + ClassOf(button) + L")");
}

// The page as print shows it, a line each: of the window shown now.
std::vector<std::wstring> PageLines(HWND wizardWindow) {
    std::vector<std::wstring> lines;
    const auto add = [&](const std::wstring& line) { lines.push_back(line); };
    HWND title = FindControl(wizardWindow, titleRef);
    add(L"page: " + TitleOf(wizardWindow));
    add(L"  window title: " + TextOf(wizardWindow));
    std::wstring buttons;
    for (HWND child : ChildrenOf(wizardWindow)) {
        const int id = GetDlgCtrlID(child);
        if (!IsWindowVisible(child) || child == title) continue;
        const std::wstring cls = ClassOf(child);
        const std::wstring state = IsWindowEnabled(child) ? L"" : L" (disabled)";
        const LONG type = StyleOf(child) & BS_TYPEMASK;
        if (IsClass(child, WC_BUTTONW) && type == BS_AUTOCHECKBOX) {
            add(L"  checkbox: " + TextOf(child) + (Ask(child, BM_GETCHECK) == BST_CHECKED ? L" (checked)" : L"") + state);
        } else if (IsClass(child, WC_BUTTONW) && type == BS_AUTORADIOBUTTON) {
            add(L"  choice: " + TextOf(child) + (Ask(child, BM_GETCHECK) == BST_CHECKED ? L" (chosen)" : L"") + state);
        } else if (IsClass(child, WC_BUTTONW)) {
            buttons += L" [" + TextOf(child) + state + L"]";
        } else if (IsClass(child, WC_LISTBOXW)) {
            const LRESULT count = Ask(child, LB_GETCOUNT);
            for (LRESULT i = 0; i < count; ++i) {
                wchar_t line[1024] = {};
                if (Ask(child, LB_GETTEXTLEN, static_cast<WPARAM>(i)) < 1024)
                    Ask(child, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
                add(L"  list: " + OneLine(line));
            }
        } else if (IsClass(child, PROGRESS_CLASSW)) {
            add(L"  progress bar: " + std::to_wstring(Ask(child, PBM_GETPOS)) + L" of " +
                  std::to_wstring(Ask(child, PBM_GETRANGE, FALSE)));
        } else if (IsClass(child, WC_TREEVIEWW)) {
            // A tree view shows its scroll bars only when its items need them.
            const LONG style = StyleOf(child);
            std::wstring scrolls;
            if (style & WS_VSCROLL) scrolls += L" vertically";
            if (style & WS_HSCROLL) scrolls += L" horizontally";
            add(L"  feature tree: " + std::to_wstring(Ask(child, TVM_GETCOUNT)) + L" items" + state +
                  L", scrolls:" + (scrolls.empty() ? L" no" : scrolls));
        } else if (IsClass(child, WC_STATICW) && (StyleOf(child) & SS_TYPEMASK) == SS_BITMAP) {
            RECT r{};
            GetWindowRect(child, &r);
            const bool shown = Ask(child, STM_GETIMAGE, IMAGE_BITMAP) != 0;
            add(L"  picture " + std::to_wstring(id) + L": " + std::to_wstring(r.right - r.left) + L"x" +
                  std::to_wstring(r.bottom - r.top) + (shown ? L"" : L" (empty)"));
        } else if (const std::wstring text = TextOf(child); !text.empty()) {
            add(L"  " + std::wstring(IsClass(child, WC_EDITW) ? L"field: " : L"text: ") + OneLine(text) + state);
        }
    }
    add(L"  buttons:" + buttons);
    return lines;
}

void PrintPage() {
    for (const std::wstring& line : PageLines(Wizard())) Print(line);
}

// The process that started the wizard's process, when it is the installer's
// (the host): the one kill-installer ends.
DWORD InstallerOf(DWORD wizard) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) throw Failed{L"cannot list the processes"};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == wizard) parent = entry.th32ParentProcessID;
    std::wstring name;
    for (BOOL more = Process32FirstW(snapshot, &entry); parent && more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == parent) name = entry.szExeFile;
    CloseHandle(snapshot);
    if (_wcsicmp(name.c_str(), L"EmbeddedUIHost.exe") != 0)
        throw Failed{L"the wizard's parent process " + std::to_wstring(parent) + L" is not EmbeddedUIHost.exe (" + name + L")"};
    return parent;
}

// Every EmbeddedUIHost.exe that runs now, for while-installer.
void WatchInstallers() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) throw Failed{L"cannot list the processes"};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, L"EmbeddedUIHost.exe") == 0)
            if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) installerProcesses.push_back(process);
    CloseHandle(snapshot);
    if (installerProcesses.empty()) throw Failed{L"no EmbeddedUIHost.exe runs"};
}

void KillInstaller() {
    DWORD wizard = 0;
    GetWindowThreadProcessId(Wizard(), &wizard);
    if (!wizardProcess) wizardProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, wizard);
    if (!wizardProcess) throw Failed{L"cannot open the wizard's process"};
    const DWORD installer = InstallerOf(wizard);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, installer);
    if (!process) throw Failed{L"cannot open the installer's process " + std::to_wstring(installer)};
    const bool ended = TerminateProcess(process, 1) && WaitForSingleObject(process, kWaitMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    if (!ended) throw Failed{L"the installer's process " + std::to_wstring(installer) + L" did not end"};
    killedAt = GetTickCount64();
    Print(L"killed the installer's process " + std::to_wstring(installer));
}

// Milliseconds of the performance counter, which every process of the machine shares.
double Milliseconds(LARGE_INTEGER counter) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(counter.QuadPart) / double(frequency.QuadPart);
}

std::wstring Clock() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    wchar_t text[96];
    std::swprintf(text, 96, L"clock: %.3f, pressed %.3f", Milliseconds(now), Milliseconds(pressedAt));
    return text;
}

std::wstring SinceKill() {
    if (!killedAt) throw Failed{L"kill-installer has not run"};
    return std::to_wstring(GetTickCount64() - killedAt) + L" ms after the kill";
}

void WaitExit(const std::wstring& seconds) {
    if (!wizardProcess) throw Failed{L"kill-installer has not run"};
    const DWORD bound = static_cast<DWORD>(std::wcstoul(seconds.c_str(), nullptr, 10)) * 1000;
    if (WaitForSingleObject(wizardProcess, bound) != WAIT_OBJECT_0)
        throw Failed{L"the wizard's process still runs " + SinceKill()};
    DWORD code = 0;
    GetExitCodeProcess(wizardProcess, &code);
    Print(L"wizard ended " + SinceKill() + L", exit code " + std::to_wstring(code));
}

int Number(const std::wstring& word) {
    wchar_t* end = nullptr;
    const long number = std::wcstol(word.c_str(), &end, 10);
    if (word.empty() || *end || number <= 0 || number > 100000) throw Failed{L"not a positive number: " + word};
    return static_cast<int>(number);
}

// Dialog units as dialog templates measure a font: a quarter of the
// alphabet's average width (rounded) and an eighth of the font's height.
SIZE DialogSize(int width, int height, UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi))
        throw Failed{L"no message font for " + std::to_wstring(dpi) + L" DPI"};
    const UniqueScreenDC screen(GetDC(nullptr));
    const UniqueFont font(CreateFontIndirectW(&metrics.lfMessageFont));
    if (!screen || !font) throw Failed{L"cannot measure the message font"};
    const HGDIOBJ previous = SelectObject(screen.get(), font.get());
    TEXTMETRICW text{};
    SIZE alphabet{};
    const bool measured = GetTextMetricsW(screen.get(), &text) &&
                          GetTextExtentPoint32W(screen.get(), L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    SelectObject(screen.get(), previous);
    if (!measured) throw Failed{L"cannot measure the message font"};
    const int baseX = (alphabet.cx / 26 + 1) / 2, baseY = text.tmHeight;
    HWND window = Wizard();
    RECT frame{0, 0, MulDiv(width, baseX, 4), MulDiv(height, baseY, 8)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find_first_of(L"\r\n")); }

// Walks the page's tree from the top with the arrow keys, as a keyboard user
// would; visit sees what the described control says of each selected item,
// and answers true to stop.
bool WalkTree(const std::wstring& describedRef, const std::function<bool(const std::wstring&)>& visit) {
    HWND tree = Control(L"class:" WC_TREEVIEWW);
    HWND described = Control(describedRef);
    // The key, then until the selection is on the item: the wizard may be
    // busy when the key comes, and tells the selection only once it has handled it.
    const auto move = [&](WPARAM key, LRESULT item) {
        PressKey(tree, key);
        Settle(2);
        WaitFor(L"the tree's selection to move",
                [&]() -> HWND { return Ask(tree, TVM_GETNEXTITEM, TVGN_CARET) == item ? tree : nullptr; });
    };
    LRESULT item = Ask(tree, TVM_GETNEXTITEM, TVGN_ROOT);
    if (item) move(VK_HOME, item);
    while (item) {
        if (visit(TextOf(described))) return true;
        item = Ask(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, item);
        if (item) move(VK_DOWN, item);
    }
    return false;
}

void Run(std::vector<std::wstring> words) {
    std::size_t at = 0;
    auto next = [&]() -> std::wstring {
        if (at >= words.size()) throw Failed{L"a command lacks its argument"};
        return words[at++];
    };
    while (at < words.size()) {
        const std::wstring command = next();
        if (command == L"desktop") {
            // Windows are found through the thread's desktop: the virtual
            // desktop's, once this thread is on it (before it owns a window).
            wizardDesktop = next();
            OnWizardDesktop();
        } else if (command == L"window") {
            windowRef = next();
        } else if (command == L"title") {
            titleRef = next();
        } else if (command == L"wait-page") {
            const std::wstring title = next();
            HWND shown = OnWizardDesktop() ? ShownWizard() : nullptr;
            WaitFor(L"the page " + title + L" (shown: " + (shown ? TitleOf(shown) : L"no window") + L")", [&]() -> HWND {
                HWND window = ShownWizard();
                return window && TitleOf(window).rfind(title, 0) == 0 ? window : nullptr;
            });
        } else if (command == L"wait-control") {
            const std::wstring ref = next();
            WaitFor(L"the control " + ref, [&]() -> HWND {
                HWND window = ShownWizard();
                HWND control = window ? FindControl(window, ref) : nullptr;
                return control && IsWindowVisible(control) ? control : nullptr;
            });
        } else if (command == L"wait-enabled") {
            const std::wstring ref = next();
            WaitFor(L"the control " + ref + L" enabled", [&]() -> HWND {
                HWND window = ShownWizard();
                HWND control = window ? FindControl(window, ref) : nullptr;
                return control && IsWindowVisible(control) && IsWindowEnabled(control) ? control : nullptr;
            });
        } else if (command == L"wait-text") {
            const std::wstring text = next();
            WaitFor(L"the text " + text + L" on the page", [&]() -> HWND {
                HWND window = ShownWizard();
                if (!window) return nullptr;
                for (const std::wstring& line : PageLines(window))
                    if (line.find(text) != std::wstring::npos) return window;
                return nullptr;
            });
        } else if (command == L"print") {
            PrintPage();
        } else if (command == L"features") {
            WalkTree(next(), [](const std::wstring& info) {
                Print(L"  feature: " + OneLine(info));
                return false;
            });
        } else if (command == L"select-feature") {
            const std::wstring described = next();
            const std::wstring title = next();
            if (!WalkTree(described, [&](const std::wstring& info) { return FirstLine(info) == title; }))
                throw Failed{L"no feature " + title};
        } else if (command == L"press") {
            Click(Control(next()));
            Settle(1);
        } else if (command == L"key") {
            const std::wstring name = next();
            if (name == L"shift+tab") {
                PressShifted(Focused(), VK_TAB);
                continue;
            }
            const auto key = kKeys.find(name);
            if (key == kKeys.end()) throw Failed{L"unknown key " + name};
            PressKey(Focused(), key->second);
            Settle(key->second == VK_SPACE ? 3 : 2);
        } else if (command == L"alt") {
            const std::wstring letter = next();
            if (letter.size() != 1) throw Failed{L"alt takes one letter"};
            // The character message Alt and a letter make (bit 29: Alt is down), which the
            // wizard's dialog handling takes as a mnemonic.
            PostMessageW(Focused(), WM_SYSCHAR, static_cast<WPARAM>(letter[0]), 0x20000001);
            Settle(1);
        } else if (command == L"text") {
            Print(L"text: " + OneLine(TextOf(Control(next()))));
        } else if (command == L"wait-focus") {
            // A key's effect on the focus may come after the key's messages
            // were handled (a character the key was translated into), so a
            // move of the focus is waited for, not read at once. It is looked
            // at every kLookForDesktopMs rather than through the change watch:
            // with the watch set up while the wizard handled the key, the
            // focus was seen to stay where it was for the whole bound (in 3
            // of 4 loaded runs of the driven full runs), which it never did
            // when read without the watch.
            const int id = std::stoi(next());
            const ULONGLONG start = GetTickCount64();
            for (;;) {
                HWND focused = FocusedOrNone();
                if (focused && GetDlgCtrlID(focused) == id) break;
                if (GetTickCount64() - start > kWaitMs) throw Failed{L"timed out waiting for the focus on control " + std::to_wstring(id)};
                Sleep(kLookForDesktopMs);
            }
        } else if (command == L"focused") {
            HWND focused = Focused();
            Print(L"focused: " + std::to_wstring(GetDlgCtrlID(focused)) + L" " + ClassOf(focused) + L" " +
                  OneLine(TextOf(focused)).substr(0, 80));
        } else if (command == L"type") {
            HWND field = Control(next());
            const std::wstring text = next();
            SetFocus(field);
            Ask(field, EM_SETSEL, 0, -1);
            for (wchar_t c : text) PostMessageW(field, WM_CHAR, c, 1);
            Settle(static_cast<int>(text.size()));
            WaitFor(L"the typed text", [&] { return TextOf(field) == text ? field : nullptr; });
        } else if (command == L"wait-box") {
            WaitFor(L"a message box", MessageBoxWindow);
        } else if (command == L"print-box") {
            HWND box = WaitFor(L"a message box", MessageBoxWindow);
            Print(L"message box: " + TextOf(box));
            std::wstring text, buttons;
            bool icon = false;
            for (HWND child : ChildrenOf(box)) {
                if (IsClass(child, WC_BUTTONW)) buttons += L" [" + TextOf(child) + L"]";
                else if (IsClass(child, WC_STATICW) && (StyleOf(child) & SS_TYPEMASK) == SS_ICON) icon = true;
                else if (IsClass(child, WC_STATICW) && !TextOf(child).empty()) text += TextOf(child);
            }
            Print(L"  text: " + OneLine(text));
            Print(L"  icon: " + std::wstring(icon ? L"yes" : L"no"));
            Print(L"  buttons:" + buttons);
        } else if (command == L"press-box") {
            HWND box = WaitFor(L"a message box", MessageBoxWindow);
            const std::wstring ref = next();
            HWND button = FindControl(box, ref);
            if (!button || !IsClass(button, WC_BUTTONW)) throw Failed{L"the message box has no button " + ref};
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
            WaitFor(L"the message box to close", [&] { return IsWindow(box) && IsWindowVisible(box) ? nullptr : box; });
        } else if (command == L"move-box") {
            HWND box = WaitFor(L"a message box", MessageBoxWindow);
            RECT r{};
            GetWindowRect(box, &r);
            // Aside, as a user drags it, so that the page behind it can be seen.
            SetWindowPos(box, nullptr, GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left) - 4,
                         GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top) - 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            Settle(0);
        } else if (command == L"progress") {
            HWND bar = Control(L"class:" PROGRESS_CLASSW);
            Print(L"progress: " + std::to_wstring(Ask(bar, PBM_GETPOS)) + L" of " + std::to_wstring(Ask(bar, PBM_GETRANGE, FALSE)));
        } else if (command == L"rect") {
            RECT r{};
            GetWindowRect(Wizard(), &r);
            Print(L"rect: " + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
                  std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top));
        } else if (command == L"client-rect") {
            HWND window = Wizard();
            RECT r{};
            GetClientRect(window, &r);
            MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
            Print(L"client rect: " + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
                  std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top));
        } else if (command == L"dpi") {
            Print(L"dpi: " + std::to_wstring(GetDpiForWindow(Wizard())));
        } else if (command == L"dialog-size") {
            const int width = Number(next()), height = Number(next());
            const SIZE size = DialogSize(width, height, static_cast<UINT>(Number(next())));
            Print(L"dialog size: " + std::to_wstring(size.cx) + L" " + std::to_wstring(size.cy));
        } else if (command == L"redraw") {
            RedrawWindow(Wizard(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Settle(0);
        } else if (command == L"caret") {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            RECT r{};
            if (GetGUIThreadInfo(GetWindowThreadProcessId(Wizard(), nullptr), &info) && info.hwndCaret) {
                r = info.rcCaret;
                MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&r), 2);
            }
            Print(r.right > r.left ? L"caret: " + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
                                         std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top)
                                   : std::wstring(L"caret: none"));
        } else if (command == L"check-fit") {
            const FitReport report = Misfits(Wizard());
            for (const std::wstring& line : report.misfits) Print(L"  does not fit: " + line);
            if (!report.misfits.empty())
                throw Failed{std::to_wstring(report.misfits.size()) + L" text(s) do not fit on the page " + TitleOf(Wizard())};
            Print(L"every text fits: " + TitleOf(Wizard()) + L"; the tightest: " + report.tightest);
        } else if (command == L"check-tree") {
            const TreeReport report = CutTreeItems(Control(next()));
            for (const std::wstring& line : report.cut) Print(L"  cut: " + line);
            if (!report.cut.empty())
                throw Failed{std::to_wstring(report.cut.size()) + L" of " + std::to_wstring(report.items) +
                             L" item(s) cut at the tree's right edge"};
            Print(L"every item of " + std::to_wstring(report.items) + L" shows whole; the nearest to the edge: " + report.widest);
        } else if (command == L"check-names") {
            const NameReport report = AccessibleNames(Wizard());
            for (const std::wstring& line : report.lines) Print(line);
            for (const std::wstring& line : report.unnamed) Print(L"  unnamed: " + line);
            if (!report.unnamed.empty())
                throw Failed{std::to_wstring(report.unnamed.size()) + L" control(s) without a name on the page " + TitleOf(Wizard())};
        } else if (command == L"common-controls") {
            PrintCommonControls();
        } else if (command == L"wait-closed") {
            // A desktop that is gone (or never came) holds no wizard.
            if (!OnWizardDesktop()) continue;
            WaitFor(L"the wizard to close", []() -> HWND { return ShownWizard() ? nullptr : GetDesktopWindow(); });
        } else if (command == L"no-box") {
            if (HWND box = MessageBoxWindow()) throw Failed{L"a message box is still shown: " + TextOf(box)};
            Print(L"no message box");
        } else if (command == L"while-installer") {
            WatchInstallers();
        } else if (command == L"kill-installer") {
            KillInstaller();
        } else if (command == L"since-kill") {
            Print(SinceKill());
        } else if (command == L"clock") {
            Print(Clock());
        } else if (command == L"wait-exit") {
            WaitExit(next());
        } else {
            throw Failed{L"unknown command " + command};
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Sizes and places as the screen has them, whatever the DPI.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    try {
        Run(std::vector<std::wstring>(argv + 1, argv + argc));
        return 0;
    } catch (const Failed& failed) {
        std::fwprintf(stderr, L"driver: %ls\n", failed.what.c_str());
        return 1;
    }
}
