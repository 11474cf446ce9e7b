// The driver's font probe: loaded into the wizard's process through a
// WH_CALLWNDPROC hook that the driver sets on the wizard's thread only; it
// answers the driver's probe message and does nothing else.

#include "FontProbe.h"


extern "C" __declspec(dllexport) LRESULT CALLBACK FontProbeHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT probe = RegisterWindowMessageW(driver::kFontProbeMessage);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call && call->message == probe) {
        const std::wstring name = driver::FontProbeBlockName(GetCurrentProcessId());
        if (HANDLE block = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name.c_str())) {
            if (auto* answer = static_cast<driver::FontProbeAnswer*>(
                    MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, sizeof(driver::FontProbeAnswer)))) {
                const auto font = reinterpret_cast<HFONT>(SendMessageW(call->hwnd, WM_GETFONT, 0, 0));
                const bool described = GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT),
                                                  sizeof(answer->font), &answer->font) != 0;
                answer->state = !described ? -1 : font ? driver::kFont : driver::kSystemFont;
                UnmapViewOfFile(answer);
            }
            CloseHandle(block);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
