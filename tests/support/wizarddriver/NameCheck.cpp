#include "NameCheck.h"

#include "ControlRef.h"
#include "Driver.h"

#include <commctrl.h>
#include <oleacc.h>

#include <optional>

// Wine 8's oleacc names buttons and texts by their text, a field by the
// nearest static with a text before it (visible or not), and trees, lists,
// rich edits and progress bars not at all, and answers no value for a
// progress bar (measured). So the driver applies MSAA's label rule itself
// (ControlRef.h: LabelOf) to the controls whose text is their value, and
// computes a progress bar's value as MSAA defines it.
namespace driver {
namespace {

// One question to a control's MSAA client object: its name or its value.
std::optional<std::wstring> AskAccessible(HWND control, bool value) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return std::nullopt;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR answer = nullptr;
    const HRESULT result = value ? accessible->get_accValue(self, &answer) : accessible->get_accName(self, &answer);
    accessible->Release();
    std::optional<std::wstring> text;
    if (result == S_OK && answer) text = std::wstring(answer, SysStringLen(answer));
    SysFreeString(answer);
    return text;
}

// Pictures and separators are decoration; a static without text shows nothing.
bool NeedsName(HWND control) {
    if (!IsClass(control, WC_STATICW)) return true;
    const LONG type = StyleOf(control) & SS_TYPEMASK;
    return (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) && !TextOf(control).empty();
}

std::wstring Quoted(const std::optional<std::wstring>& text) { return text ? L"\"" + OneLine(*text) + L"\"" : L"none"; }

}  // namespace

NameReport AccessibleNames(HWND top) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    NameReport report;
    for (HWND control : ChildrenOf(top)) {
        if (!IsWindowVisible(control) || !NeedsName(control)) continue;
        const std::optional<std::wstring> asked = AskAccessible(control, false);
        const bool byLabel = IsValueControl(control);
        const std::wstring name = byLabel ? LabelOf(control) : asked.value_or(L"");
        const std::wstring what = L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" (" + ClassOf(control) + L")";
        report.lines.push_back(L"  name: " + what + L" \"" + OneLine(name) + L"\"" +
                               (byLabel ? L" by its label; oleacc: " + Quoted(asked) : L""));
        if (name.empty()) {
            HWND before = byLabel ? VisibleBefore(control) : nullptr;
            const std::wstring labelSeat =
                !byLabel ? L"" : before ? L"; before it: control " + std::to_wstring(GetDlgCtrlID(before)) + L" (" +
                                              ClassOf(before) + L") \"" + OneLine(TextOf(before)) + L"\""
                                        : L"; nothing before it";
            report.unnamed.push_back(what + L" has no accessible name (oleacc: " + Quoted(asked) + L")" + labelSeat);
        }
        if (IsClass(control, PROGRESS_CLASSW)) {
            // MSAA's value of a progress bar is its position as a percentage of its range.
            const LRESULT low = Ask(control, PBM_GETRANGE, TRUE), high = Ask(control, PBM_GETRANGE, FALSE);
            const LRESULT position = Ask(control, PBM_GETPOS);
            const std::wstring percent =
                high > low ? std::to_wstring((position - low) * 100 / (high - low)) + L"%" : L"(no range)";
            report.lines.push_back(L"  value: " + what + L" " + percent + L"; oleacc: " + Quoted(AskAccessible(control, true)));
            if (high <= low) report.unnamed.push_back(what + L" has an empty range: no value to tell");
        }
    }
    CoUninitialize();
    return report;
}

}  // namespace driver
