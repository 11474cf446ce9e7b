// An embedded UI that answers every call at once and does nothing else: in an
// installation it prices the way from the installer through the host to the
// DLL's EmbeddedUIHandler, without the proxy, the pipe or a program. It leaves
// the installer's own UI at BENCH_UI_LEVEL: none, or basic as the minimal
// program answers, which tells the installer's own work at that level apart.

#include <windows.h>
#include <msi.h>

extern "C" UINT WINAPI InitializeEmbeddedUI(MSIHANDLE, LPCWSTR, LPDWORD level) {
    if (level) *level = BENCH_UI_LEVEL;
    return 0;
}
extern "C" INT WINAPI EmbeddedUIHandler(UINT, MSIHANDLE) { return 0; }
extern "C" DWORD WINAPI ShutdownEmbeddedUI() { return 0; }
