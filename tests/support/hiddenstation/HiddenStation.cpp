// HiddenStation.exe COMMAND LINE: runs the command in a window station of its
// own, made without WSF_VISIBLE as a service's station is, and exits with the
// command's exit code (after printing it as "code=N"). What the command
// starts inherits the station, as the UI program of an installation that a
// service runs does.
#include "base/Holders.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Bounded: the command is an installation that answers nothing but its own UI.
constexpr DWORD kCommandBound = 240'000;

int Fail(const char* what) {
    std::fprintf(stderr, "HiddenStation: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

}  // namespace

int wmain() {
    // The rest of the command line after this program's own name, as typed.
    std::wstring line = GetCommandLineW();
    std::size_t start = 0;
    if (!line.empty() && line.front() == L'"') {
        start = line.find(L'"', 1);
        start = start == std::wstring::npos ? line.size() : start + 1;
    } else {
        start = line.find(L' ');
        if (start == std::wstring::npos) start = line.size();
    }
    while (start < line.size() && line[start] == L' ') ++start;
    std::wstring command = line.substr(start);
    if (command.empty()) {
        std::fprintf(stderr, "usage: HiddenStation.exe <command line>\n");
        return 2;
    }
    // Station and desktop stay open until this process ends, as long as the command needs them.
    HWINSTA station = CreateWindowStationW(L"HiddenStation", 0, WINSTA_ALL_ACCESS, nullptr);
    if (!station) return Fail("CreateWindowStation");
    HWINSTA own = GetProcessWindowStation();
    if (!SetProcessWindowStation(station)) return Fail("SetProcessWindowStation");
    HDESK desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    SetProcessWindowStation(own);
    if (!desktop) return Fail("CreateDesktop");

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    wchar_t where[] = L"HiddenStation\\Default";
    startup.lpDesktop = where;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return Fail("CreateProcess");
    const proxy::UniqueHandle process(started.hProcess);
    const proxy::UniqueHandle thread(started.hThread);
    if (WaitForSingleObject(process.get(), kCommandBound) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        std::fprintf(stderr, "HiddenStation: the command did not end within %lu ms\n", kCommandBound);
        return 1;
    }
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    std::printf("code=%lu\n", code);
    return static_cast<int>(code);
}
