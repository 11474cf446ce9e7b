// The sample UI program: a setup wizard on the UI program kit, shipped in a
// package as CorvelUI.exe. Every installer call runs on the window's thread
// (WindowThreadDispatcher), so the wizard's pages and the installer's
// messages meet on one thread without locks.

#include "Wizard.h"

#include "uikit/UIKit.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>

int wmain() {
    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) {
        std::fwprintf(stderr, L"%ls\n", commandLine.error().message.c_str());
        return uikit::ExitCode(commandLine.error());
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    // The Browse dialog is a shell object.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    wizard::Wizard wizard(GetModuleHandleW(nullptr));
    if (!wizard.Create()) return 1;
    uikit::WindowThreadDispatcher dispatcher;
    uikit::Options options;
    options.dispatcher = &dispatcher;
    uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, wizard, options);
    if (!session) {
        MessageBoxW(nullptr, session.error().message.c_str(), L"Setup", MB_OK | MB_ICONERROR);
        return uikit::ExitCode(session.error());
    }
    wizard.Attach(*session);
    const int code = wizard.Run(static_cast<HANDLE>(session->EndEvent()));
    const uikit::Result<void> ended = session->WaitForEnd(std::chrono::milliseconds(0));
    if (SUCCEEDED(com)) CoUninitialize();
    return code != 0 ? code : ended ? 0 : uikit::ExitCode(ended.error());
}
