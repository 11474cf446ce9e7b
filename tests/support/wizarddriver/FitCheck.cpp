#include "FitCheck.h"

#include "Driver.h"
#include "FontProbe.h"
#include "GdiHolders.h"

#include <commctrl.h>

#include <climits>
#include <optional>

namespace driver {
namespace {

// The fonts of the window's controls, read inside the wizard's process by the
// probe library, which a hook on the wizard's thread loads there.
class FontProbe {
public:
    explicit FontProbe(HWND top) : message_(RegisterWindowMessageW(kFontProbeMessage)) {
        DWORD process = 0;
        const DWORD thread = GetWindowThreadProcessId(top, &process);
        block_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FontProbeAnswer),
                                        FontProbeBlockName(process).c_str()));
        if (block_) view_.reset(MapViewOfFile(block_.get(), FILE_MAP_WRITE, 0, 0, sizeof(FontProbeAnswer)));
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring library = path;
        library = library.substr(0, library.find_last_of(L"\\/") + 1) + L"WizardDriverFontProbe.dll";
        library_.reset(LoadLibraryW(library.c_str()));
        const auto hook = library_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_.get(), kFontProbeHook))) : nullptr;
        if (hook) hook_.reset(SetWindowsHookExW(WH_CALLWNDPROC, hook, library_.get(), thread));
        if (!view_ || !hook_) throw Failed{L"the font probe cannot be set on the wizard's thread (" + library + L")"};
    }

    // The control's font as the control has it; the system font for one that was given none.
    LOGFONTW FontOf(HWND control) const {
        auto* answer = static_cast<FontProbeAnswer*>(view_.get());
        answer->state = kAsked;
        Ask(control, message_);
        if (answer->state != kFont && answer->state != kSystemFont)
            throw Failed{L"the font probe did not answer for control " + std::to_wstring(GetDlgCtrlID(control)) +
                         L" (a wizard of another bitness than the driver's cannot load it)"};
        return answer->font;
    }

private:
    UINT message_;
    proxy::UniqueHandle block_;
    UniqueView view_;
    proxy::UniqueModule library_;
    UniqueHook hook_;
};

struct Needed {
    UINT format;       // DrawText's format, as the control draws its text
    int extra;         // what the control draws beside the text: a check box's box
    int widthMargin;   // the control's frame on the two sides
};

// How the control draws its text, or nothing for a control that does not
// show a text of its own (fields, lists and trees scroll; pictures).
std::optional<Needed> HowDrawn(HWND control, UINT dpi) {
    const LONG style = StyleOf(control);
    const int edge = GetSystemMetricsForDpi(SM_CXEDGE, dpi);
    if (IsClass(control, WC_BUTTONW)) {
        const UINT lines = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE;
        switch (style & BS_TYPEMASK) {
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON:
                // The text sits inside the button's raised frame.
                return Needed{lines, 0, 2 * edge};
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                // The box (or circle) and a gap before the text.
                return Needed{lines, GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + edge, 0};
            case BS_GROUPBOX:
                return Needed{DT_SINGLELINE, 0, 2 * edge};
            default:
                return std::nullopt;
        }
    }
    if (IsClass(control, WC_STATICW)) {
        UINT format = style & SS_NOPREFIX ? DT_NOPREFIX : 0;
        if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
        switch (style & SS_TYPEMASK) {
            case SS_LEFT:
            case SS_CENTER:
            case SS_RIGHT:
                // A text that ends in an ellipsis keeps to one line: what does not fit is cut.
                return Needed{format | DT_EXPANDTABS | (style & SS_ELLIPSISMASK ? DT_SINGLELINE : DT_WORDBREAK), 0, 0};
            case SS_SIMPLE:
            case SS_LEFTNOWORDWRAP:
                return Needed{format | DT_SINGLELINE | DT_EXPANDTABS, 0, 0};
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

FitReport Misfits(HWND top) {
    const FontProbe probe(top);
    const UINT dpi = GetDpiForWindow(top);
    FitReport report;
    std::vector<std::wstring>& misfits = report.misfits;
    int tightest = INT_MAX;
    const UniqueScreenDC screen(GetDC(nullptr));
    HDC dc = screen.get();
    for (HWND control : ChildrenOf(top)) {
        if (!IsWindowVisible(control)) continue;
        const std::optional<Needed> drawn = HowDrawn(control, dpi);
        const std::wstring text = TextOf(control);
        if (!drawn || text.empty()) continue;
        RECT client{};
        GetClientRect(control, &client);
        const int width = client.right - drawn->extra - drawn->widthMargin;
        const LOGFONTW described = probe.FontOf(control);
        const UniqueFont font(CreateFontIndirectW(&described));
        const HGDIOBJ previous = SelectObject(dc, font.get());
        RECT needed{0, 0, width, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, drawn->format | DT_CALCRECT);
        SelectObject(dc, previous);
        const bool wraps = !(drawn->format & DT_SINGLELINE);
        const std::wstring what = L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" (" + ClassOf(control) +
                                  L", font " + described.lfFaceName + L" " + std::to_wstring(described.lfHeight) +
                                  L") \"" + OneLine(text) + L"\": ";
        if (needed.right > width)
            misfits.push_back(what + L"needs " + std::to_wstring(needed.right + drawn->extra + drawn->widthMargin) +
                              L" pixels across, has " + std::to_wstring(client.right));
        else if (needed.bottom > client.bottom)
            misfits.push_back(what + (wraps ? L"wrapped at " + std::to_wstring(client.right) + L" pixels it needs "
                                            : L"needs ") +
                              std::to_wstring(needed.bottom) + L" pixels down, has " + std::to_wstring(client.bottom));
        else if (width - needed.right < tightest) {
            tightest = width - needed.right;
            report.tightest = what + std::to_wstring(needed.right + drawn->extra + drawn->widthMargin) + L" of " +
                              std::to_wstring(client.right) + L" pixels across";
        }
    }
    return report;
}

}  // namespace driver
