// Drives the sample wizard the way a user would, through window messages to
// its real controls; nothing in the wizard knows it is being driven.
//
//   WizardDriver.exe COMMAND [ARGUMENT...] [COMMAND ...]
//
// Commands run in order; each wait is bounded (60 s) and a failed command
// ends the driver with exit code 1 and a line on standard error.
//   desktop NAME         look for the wizard on the desktop NAME (a Wine virtual
//                        desktop the installation was started on); first, before any other
//   wait-page TITLE      until the page title starts with TITLE
//   print                the page: title, texts, fields, choices, lists, progress, buttons
//   features             every feature of the tree, walked with the arrow keys
//   select-feature TITLE move the tree's selection (keys) to the feature TITLE
//   press NAME           click a button: next back cancel browse toggle, or a
//                        maintenance choice: change repair remove
//   key NAME             a key to the focused control: enter escape tab space down up home
//   alt LETTER           Alt and the letter to the focused control: a mnemonic
//   focused              the focused control: its id and its text
//   type NAME TEXT       select a field's text and type TEXT: folder
//   wait-box / print-box / press-box NAME / move-box
//                        the message box the wizard shows: its text, icon and
//                        buttons; click ok cancel abort retry ignore yes no; move it aside
//   progress             the progress bar's position and range
//   rect                 the wizard's window rectangle on the screen: x y width height
//   common-controls      the comctl32 the wizard's process loaded: its path, and
//                        whether the wizard's buttons are comctl32's (version 6) or user32's
//   wait-closed          until the wizard's window is gone or hidden

#include "ControlIds.h"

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

constexpr DWORD kWaitMs = 60000;
constexpr DWORD kPollMs = 20;

struct Failed {
    std::wstring what;
};

void Print(const std::wstring& line) {
    const std::wstring withEnd = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), static_cast<int>(withEnd.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), static_cast<int>(withEnd.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// One line: a text's line breaks shown as " | ".
std::wstring OneLine(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') out += L" | ";
        else out += c;
    }
    return out;
}

std::wstring TextOf(HWND window) {
    wchar_t buffer[8192] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        5000, &copied);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

// The desktop the wizard runs on (a Wine virtual desktop), when it is not
// this driver's own: windows are found through the thread's desktop. The
// desktop exists while the installation runs: it may not exist yet when the
// driver starts, and no longer once the installation has ended.
std::wstring wizardDesktop;
bool onWizardDesktop = false;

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

// Polls until found() answers a window, or the bound passes.
HWND WaitFor(const std::wstring& what, const std::function<HWND()>& found) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (HWND window = OnWizardDesktop() ? found() : nullptr) return window;
        if (GetTickCount64() - start > kWaitMs) throw Failed{L"timed out waiting for " + what};
        Sleep(kPollMs);
    }
}

HWND Wizard() {
    return WaitFor(L"the wizard's window", [] {
        HWND window = FindWindowW(wizard::kWindowClass, nullptr);
        return window && IsWindowVisible(window) ? window : nullptr;
    });
}

HWND Control(int id) {
    HWND control = GetDlgItem(Wizard(), id);
    if (!control) throw Failed{L"no control " + std::to_wstring(id)};
    return control;
}

const std::map<std::wstring, int> kButtons = {
    {L"next", wizard::IdNext}, {L"back", wizard::IdBack}, {L"cancel", wizard::IdCancel},
    {L"browse", wizard::IdBrowse}, {L"toggle", wizard::IdFeatureToggle},
    {L"change", wizard::IdChoiceChange}, {L"repair", wizard::IdChoiceRepair}, {L"remove", wizard::IdChoiceRemove}};
const std::map<std::wstring, int> kFields = {{L"folder", wizard::IdFolderEdit}};
const std::map<std::wstring, int> kBoxButtons = {{L"ok", IDOK},       {L"cancel", IDCANCEL}, {L"abort", IDABORT},
                                                 {L"retry", IDRETRY}, {L"ignore", IDIGNORE}, {L"yes", IDYES},
                                                 {L"no", IDNO}};
const std::map<std::wstring, WPARAM> kKeys = {{L"enter", VK_RETURN}, {L"escape", VK_ESCAPE}, {L"tab", VK_TAB},
                                              {L"space", VK_SPACE},  {L"down", VK_DOWN},     {L"up", VK_UP},
                                              {L"home", VK_HOME}};

int Lookup(const std::map<std::wstring, int>& names, const std::wstring& name) {
    const auto found = names.find(name);
    if (found == names.end()) throw Failed{L"unknown name " + name};
    return found->second;
}

// A click as the button's own window procedure takes it; posted, so that a
// dialog the click opens does not hold the driver.
void Click(HWND button) {
    if (!IsWindowEnabled(button)) throw Failed{L"button \"" + TextOf(button) + L"\" is disabled"};
    PostMessageW(button, BM_CLICK, 0, 0);
}

void PressKey(HWND target, WPARAM key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    if (key == VK_SPACE) PostMessageW(target, WM_CHAR, L' ', 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

HWND Focused() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(Wizard(), nullptr);
    if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) throw Failed{L"no control has the focus"};
    return info.hwndFocus;
}

// Lets the wizard handle what was posted: a sent message is answered only after the queue before it.
void Settle() {
    HWND window = FindWindowW(wizard::kWindowClass, nullptr);
    Ask(window, WM_NULL);
    Sleep(50);
    Ask(window, WM_NULL);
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
    HWND next = Control(wizard::IdNext);
    WNDCLASSEXW plain{};
    plain.cbSize = sizeof(plain);
    const ATOM plainButton = static_cast<ATOM>(GetClassInfoExW(nullptr, WC_BUTTONW, &plain));
    const ATOM wizardButton = static_cast<ATOM>(GetClassLongPtrW(next, GCW_ATOM));
    Print(L"buttons: " + std::wstring(wizardButton != 0 && wizardButton != plainButton ? L"comctl32 6" : L"user32") +
          L" (class " + ClassOf(next) + L")");
}

void PrintPage() {
    HWND wizardWindow = Wizard();
    Print(L"page: " + TextOf(GetDlgItem(wizardWindow, wizard::IdPageTitle)));
    Print(L"  window title: " + TextOf(wizardWindow));
    std::vector<HWND> children;
    struct Visit {
        static BOOL CALLBACK Child(HWND child, LPARAM parameter) {
            reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(child);
            return TRUE;
        }
    };
    EnumChildWindows(wizardWindow, &Visit::Child, reinterpret_cast<LPARAM>(&children));
    std::wstring buttons;
    for (HWND child : children) {
        const int id = GetDlgCtrlID(child);
        if (!IsWindowVisible(child) || id == wizard::IdPageTitle || id == 0) continue;
        const std::wstring cls = ClassOf(child);
        const std::wstring state = IsWindowEnabled(child) ? L"" : L" (disabled)";
        const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        if (cls == WC_BUTTONW && type == BS_AUTOCHECKBOX) {
            Print(L"  checkbox: " + TextOf(child) + (Ask(child, BM_GETCHECK) == BST_CHECKED ? L" (checked)" : L"") + state);
        } else if (cls == WC_BUTTONW && type == BS_AUTORADIOBUTTON) {
            Print(L"  choice: " + TextOf(child) + (Ask(child, BM_GETCHECK) == BST_CHECKED ? L" (chosen)" : L"") + state);
        } else if (cls == WC_BUTTONW) {
            buttons += L" [" + TextOf(child) + state + L"]";
        } else if (cls == WC_LISTBOXW) {
            const LRESULT count = Ask(child, LB_GETCOUNT);
            for (LRESULT i = 0; i < count; ++i) {
                wchar_t line[1024] = {};
                if (Ask(child, LB_GETTEXTLEN, static_cast<WPARAM>(i)) < 1024)
                    Ask(child, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
                Print(L"  list: " + OneLine(line));
            }
        } else if (cls == PROGRESS_CLASSW) {
            Print(L"  progress bar: " + std::to_wstring(Ask(child, PBM_GETPOS)) + L" of " +
                  std::to_wstring(Ask(child, PBM_GETRANGE, FALSE)));
        } else if (cls == WC_TREEVIEWW) {
            // A tree view shows its scroll bars only when its items need them.
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            std::wstring scrolls;
            if (style & WS_VSCROLL) scrolls += L" vertically";
            if (style & WS_HSCROLL) scrolls += L" horizontally";
            Print(L"  feature tree: " + std::to_wstring(Ask(child, TVM_GETCOUNT)) + L" items" + state +
                  L", scrolls:" + (scrolls.empty() ? L" no" : scrolls));
        } else if (cls == WC_STATICW && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
            RECT r{};
            GetWindowRect(child, &r);
            const bool shown = Ask(child, STM_GETIMAGE, IMAGE_BITMAP) != 0;
            Print(L"  picture " + std::to_wstring(id) + L": " + std::to_wstring(r.right - r.left) + L"x" +
                  std::to_wstring(r.bottom - r.top) + (shown ? L"" : L" (empty)"));
        } else if (const std::wstring text = TextOf(child); !text.empty()) {
            Print(L"  " + std::wstring(cls == WC_EDITW ? L"field: " : L"text: ") + OneLine(text) + state);
        }
    }
    Print(L"  buttons:" + buttons);
}

std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find(L'\n')); }

// Walks the tree from the top with the arrow keys, as a keyboard user would;
// visit sees each selected feature's information, and answers true to stop.
bool WalkFeatures(const std::function<bool(const std::wstring&)>& visit) {
    HWND tree = Control(wizard::IdFeatureTree);
    HWND info = Control(wizard::IdFeatureInfo);
    const LRESULT count = Ask(tree, TVM_GETCOUNT);
    PressKey(tree, VK_HOME);
    Settle();
    std::wstring previous;
    for (LRESULT i = 0; i < count; ++i) {
        const std::wstring current = TextOf(info);
        if (i > 0 && current == previous) break;  // the last item: the selection did not move
        if (visit(current)) return true;
        previous = current;
        PressKey(tree, VK_DOWN);
        Settle();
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
        } else if (command == L"wait-page") {
            const std::wstring title = next();
            HWND shown = FindWindowW(wizard::kWindowClass, nullptr);
            WaitFor(L"the page " + title + L" (shown: " + (shown ? TextOf(GetDlgItem(shown, wizard::IdPageTitle)) : L"no window") + L")", [&]() -> HWND {
                HWND window = FindWindowW(wizard::kWindowClass, nullptr);
                if (!window || !IsWindowVisible(window)) return nullptr;
                return TextOf(GetDlgItem(window, wizard::IdPageTitle)).rfind(title, 0) == 0 ? window : nullptr;
            });
        } else if (command == L"print") {
            PrintPage();
        } else if (command == L"features") {
            WalkFeatures([](const std::wstring& info) {
                Print(L"  feature: " + OneLine(info));
                return false;
            });
        } else if (command == L"select-feature") {
            const std::wstring title = next();
            if (!WalkFeatures([&](const std::wstring& info) { return FirstLine(info) == title; }))
                throw Failed{L"no feature " + title};
        } else if (command == L"press") {
            Click(Control(Lookup(kButtons, next())));
            Settle();
        } else if (command == L"key") {
            const std::wstring name = next();
            const auto key = kKeys.find(name);
            if (key == kKeys.end()) throw Failed{L"unknown key " + name};
            PressKey(Focused(), key->second);
            Settle();
        } else if (command == L"alt") {
            const std::wstring letter = next();
            if (letter.size() != 1) throw Failed{L"alt takes one letter"};
            // The character message Alt and a letter make (bit 29: Alt is down), which the
            // wizard's dialog handling takes as a mnemonic.
            PostMessageW(Focused(), WM_SYSCHAR, static_cast<WPARAM>(letter[0]), 0x20000001);
            Settle();
        } else if (command == L"focused") {
            HWND focused = Focused();
            Print(L"focused: " + std::to_wstring(GetDlgCtrlID(focused)) + L" " + ClassOf(focused) + L" " +
                  OneLine(TextOf(focused)).substr(0, 80));
        } else if (command == L"type") {
            HWND field = Control(Lookup(kFields, next()));
            const std::wstring text = next();
            SetFocus(field);
            Ask(field, EM_SETSEL, 0, -1);
            for (wchar_t c : text) PostMessageW(field, WM_CHAR, c, 1);
            WaitFor(L"the typed text", [&] { return TextOf(field) == text ? field : nullptr; });
        } else if (command == L"wait-box") {
            WaitFor(L"a message box", MessageBoxWindow);
        } else if (command == L"print-box") {
            HWND box = WaitFor(L"a message box", MessageBoxWindow);
            Print(L"message box: " + TextOf(box));
            std::wstring text, buttons;
            bool icon = false;
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                const std::wstring cls = ClassOf(child);
                if (cls == WC_BUTTONW) buttons += L" [" + TextOf(child) + L"]";
                else if (cls == WC_STATICW && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = true;
                else if (cls == WC_STATICW && !TextOf(child).empty()) text += TextOf(child);
            }
            Print(L"  text: " + OneLine(text));
            Print(L"  icon: " + std::wstring(icon ? L"yes" : L"no"));
            Print(L"  buttons:" + buttons);
        } else if (command == L"press-box") {
            HWND box = WaitFor(L"a message box", MessageBoxWindow);
            const std::wstring name = next();
            HWND button = GetDlgItem(box, Lookup(kBoxButtons, name));
            if (!button) throw Failed{L"the message box has no button " + name};
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
            WaitFor(L"the message box to close", [&] { return IsWindow(box) && IsWindowVisible(box) ? nullptr : box; });
        } else if (command == L"move-box") {
            HWND box = WaitFor(L"a message box", MessageBoxWindow);
            RECT r{};
            GetWindowRect(box, &r);
            // Aside, as a user drags it, so that the page behind it can be seen.
            SetWindowPos(box, nullptr, GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left) - 4,
                         GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top) - 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            Settle();
        } else if (command == L"progress") {
            HWND bar = Control(wizard::IdProgressBar);
            Print(L"progress: " + std::to_wstring(Ask(bar, PBM_GETPOS)) + L" of " + std::to_wstring(Ask(bar, PBM_GETRANGE, FALSE)));
        } else if (command == L"rect") {
            RECT r{};
            GetWindowRect(Wizard(), &r);
            Print(L"rect: " + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
                  std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top));
        } else if (command == L"common-controls") {
            PrintCommonControls();
        } else if (command == L"wait-closed") {
            // A desktop that is gone (or never came) holds no wizard.
            if (!OnWizardDesktop()) continue;
            WaitFor(L"the wizard to close", []() -> HWND {
                HWND window = FindWindowW(wizard::kWindowClass, nullptr);
                return window && IsWindowVisible(window) ? nullptr : GetDesktopWindow();
            });
        } else {
            throw Failed{L"unknown command " + command};
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        Run(std::vector<std::wstring>(argv + 1, argv + argc));
        return 0;
    } catch (const Failed& failed) {
        std::fwprintf(stderr, L"driver: %ls\n", failed.what.c_str());
        return 1;
    }
}
