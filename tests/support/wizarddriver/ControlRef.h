#pragma once
// How the driver finds windows and controls: the way accessibility tools do,
// by id, by class or by name, never through the program's own headers.
//
// A control reference is one of
//   #ID          the control with that id, e.g. #100
//   class:NAME   the first control of that window class in z-order, e.g. class:SysTreeView32
//                (for both, a visible one first, else a hidden one)
//   NAME         the first visible control whose name is NAME, e.g. Next, "Do not install"
// A name is compared without regard to case, and without the spaces and the
// decorations < > . : around it, so Next finds "&Next >" and Browse "B&rowse...".
//
// A window reference (the program's top-level window) is class:NAME or its whole title.

#include <windows.h>

#include <string>

namespace driver {

// The name a user (and a screen reader) knows the control by: a button's or a
// text's own text without its mnemonic &; for a control whose text is its value
// (a field, a list, a tree, a progress bar) the text of the label before it.
std::wstring NameOf(HWND control);
// The label of a control that does not name itself, by MSAA's rule: the text
// of the static immediately before it among the visible controls in z-order.
std::wstring LabelOf(HWND control);
// The visible control immediately before it in z-order, or null.
HWND VisibleBefore(HWND control);
// Whether the control's text is its value rather than its name.
bool IsValueControl(HWND control);
// The text as the user reads it: the mnemonic & removed (&& stays one &),
// unless the control shows ampersands as they are (SS_NOPREFIX).
std::wstring WithoutMnemonic(const std::wstring& text);

// The control of top that ref names, or null.
HWND FindControl(HWND top, const std::wstring& ref);
// The visible top-level window that ref names, or null.
HWND FindTopLevel(const std::wstring& ref);

}  // namespace driver
