/*
 * Turns a written reference into a window handle. The prefix of the reference picks the test, and
 * FindControl runs that test over the direct children in z-order. Names are worked out on both
 * sides of the comparison: the control's text or its label loses the mnemonic, then control name
 * and reference are reduced to the same plain form.
 */
#include "ControlRef.h"

#include "Driver.h"

#include <commctrl.h>

#include <cwchar>
#include <cwctype>

namespace driver {
namespace {

constexpr wchar_t kClassPrefix[] = L"class:";

bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }

// A name as compared: the decorations around it and the case left out.
std::wstring Comparable(const std::wstring& name) {
    const std::wstring decorations = L" \t<>.:";
    const std::size_t first = name.find_first_not_of(decorations);
    if (first == std::wstring::npos) return {};
    std::wstring out = name.substr(first, name.find_last_not_of(decorations) - first + 1);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

bool IsTextStatic(HWND control) {
    if (!IsClass(control, WC_STATICW)) return false;
    // SS_LEFT, SS_CENTER and SS_RIGHT are 0 to 2, so one comparison covers them; icons, frames and
    // the like have other types.
    const LONG type = StyleOf(control) & SS_TYPEMASK;
    return type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

}  // namespace

std::wstring WithoutMnemonic(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps over the & and copies the next character unexamined, so "a&&b" gives "a&b"; a
        // single & at the very end stays.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

bool IsValueControl(HWND control) {
    for (const wchar_t* name : {WC_EDITW, WC_LISTBOXW, WC_COMBOBOXW, WC_TREEVIEWW, WC_LISTVIEWW, PROGRESS_CLASSW,
                                TRACKBAR_CLASSW, L"RichEdit20W", L"RICHEDIT50W"})
        if (IsClass(control, name)) return true;
    return false;
}

HWND VisibleBefore(HWND control) {
    for (HWND before = GetWindow(control, GW_HWNDPREV); before; before = GetWindow(before, GW_HWNDPREV))
        if (IsWindowVisible(before)) return before;
    return nullptr;
}

std::wstring LabelOf(HWND control) {
    HWND before = VisibleBefore(control);
    // Looks no further back than one visible control: a button between a text and a field leaves
    // the field without a label.
    if (!before || !IsTextStatic(before)) return {};
    const std::wstring text = TextOf(before);
    return StyleOf(before) & SS_NOPREFIX ? text : WithoutMnemonic(text);
}

std::wstring NameOf(HWND control) {
    if (IsValueControl(control)) return LabelOf(control);
    const std::wstring text = TextOf(control);
    return IsClass(control, WC_STATICW) && (StyleOf(control) & SS_NOPREFIX) ? text : WithoutMnemonic(text);
}

HWND FindControl(HWND top, const std::wstring& ref) {
    const std::vector<HWND> children = ChildrenOf(top);
    // An id or a class finds a hidden control too, when no visible one has it.
    auto firstOf = [&](auto&& matches) -> HWND {
        // Remembers the first hidden match while the search goes on for a visible one.
        HWND hidden = nullptr;
        for (HWND child : children) {
            if (!matches(child)) continue;
            if (IsWindowVisible(child)) return child;
            if (!hidden) hidden = child;
        }
        return hidden;
    };
    if (StartsWith(ref, L"#")) {
        wchar_t* end = nullptr;
        const long id = std::wcstol(ref.c_str() + 1, &end, 10);
        // The whole rest must be digits wcstol accepts: "#" alone is too short, and "#12a" stops
        // at the a.
        if (ref.size() < 2 || *end) throw Failed{L"not a control id: " + ref};
        return firstOf([&](HWND child) { return GetDlgCtrlID(child) == id; });
    }
    if (StartsWith(ref, kClassPrefix)) {
        // std::size counts the terminator too, 7 for "class:", hence the 1 taken off.
        const std::wstring name = ref.substr(std::size(kClassPrefix) - 1);
        return firstOf([&](HWND child) { return IsClass(child, name.c_str()); });
    }
    const std::wstring wanted = Comparable(ref);
    for (HWND child : children)
        if (IsWindowVisible(child) && Comparable(NameOf(child)) == wanted) return child;
    return nullptr;
}

HWND FindTopLevel(const std::wstring& ref) {
    HWND window = StartsWith(ref, kClassPrefix) ? FindWindowW(ref.substr(std::size(kClassPrefix) - 1).c_str(), nullptr)
                                                : FindWindowW(nullptr, ref.c_str());
    return window && IsWindowVisible(window) ? window : nullptr;
}

}  // namespace driver
