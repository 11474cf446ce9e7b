// The driver's change probe: loaded into the wizard's process through a
// WH_CALLWNDPROCRET hook that the driver sets on the wizard's thread only;
// once a message that changes what the driver reads has been handled, it sets
// the driver's event, and does nothing else.

#include "ChangeProbe.h"

#include <commctrl.h>

namespace {

bool Changes(UINT message) {
    switch (message) {
        case WM_CREATE: case WM_NCDESTROY: case WM_SETTEXT: case WM_SHOWWINDOW: case WM_WINDOWPOSCHANGED:
        case WM_ENABLE: case WM_SETFOCUS: case BM_SETCHECK: case BM_SETSTATE: case TVM_SELECTITEM:
        case TVM_INSERTITEMW: case TVM_DELETEITEM: case TVM_SETITEMW: case LB_ADDSTRING: case LB_RESETCONTENT:
        case PBM_SETPOS: case PBM_DELTAPOS: case PBM_STEPIT: case PBM_SETRANGE32:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ChangeProbeHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call && Changes(call->message)) {
        // Opened once: the driver made it before it set the hook, and a later
        // driver of the same wizard opens the same name.
        static HANDLE changed = OpenEventW(EVENT_MODIFY_STATE, FALSE, driver::ChangeEventName(GetCurrentProcessId()).c_str());
        if (changed) SetEvent(changed);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
