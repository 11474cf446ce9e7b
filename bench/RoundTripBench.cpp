// Serves the round-trip client: first the request server on a real package,
// then a bare echo on a pipe of the same kind, to the same client process.
// Usage: RoundTripBench [iterations]

#include "bridge/PipeNames.h"
#include "bridge/RequestPipe.h"
#include "bridge/RequestServer.h"
#include "services/EchoServices.h"
#include "services/StateServices.h"
#include "support/PackageBuilder.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace testsupport;

int wmain(int argc, wchar_t** argv) {
    const int iterations = argc > 1 ? _wtoi(argv[1]) : 5000;
    Package package = PackageBuilder().Property(L"Greeting", L"hello from the installation").Open();
    proxy::StoreInstallHandle(package.Handle());

    const std::wstring id = L"bench" + std::to_wstring(GetCurrentProcessId());
    const std::wstring requestPipeName = proxy::RequestPipeName(id);
    const std::wstring echoPipeName = requestPipeName + L"echo";
    proxy::UniqueFile requestPipe = proxy::CreateRequestPipe(requestPipeName);
    proxy::UniqueFile echoPipe(CreateNamedPipeW(echoPipeName.c_str(), PIPE_ACCESS_DUPLEX,
                                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS,
                                                1, 1024, 1024, 5000, nullptr));
    TempFolder folder;
    const std::wstring report = folder.Path() + L"report.txt";
    std::wstring commandLine = L"RoundTripClient.exe \"" + requestPipeName + L"\" \"" + echoPipeName + L"\" " +
                               std::to_wstring(package.Handle()) + L" " + std::to_wstring(iterations) + L" \"" +
                               report + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION client = {};
    const std::wstring clientPath = BinaryFolder() + L"RoundTripClient.exe";
    if (!CreateProcessW(clientPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &client)) {
        std::fprintf(stderr, "cannot start the client\n");
        return 1;
    }
    const proxy::UniqueHandle clientProcess(client.hProcess);
    const proxy::UniqueHandle clientThread(client.hThread);
    proxy::ServeRequestPipe(requestPipe.get(), client.dwProcessId, client.hProcess);
    requestPipe.reset();

    if (ConnectNamedPipe(echoPipe.get(), nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        std::vector<std::uint8_t> message(4096);
        for (;;) {
            DWORD read = 0, written = 0;
            if (!ReadFile(echoPipe.get(), message.data(), static_cast<DWORD>(message.size()), &read, nullptr)) break;
            if (!WriteFile(echoPipe.get(), message.data(), read, &written, nullptr)) break;
        }
    }
    WaitForSingleObject(client.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(client.hProcess, &exitCode);

    const Bytes bytes = ReadFileBytes(report);
    const std::string text(bytes.begin(), bytes.end());
    std::fwrite(text.data(), 1, text.size(), stdout);

    // The direct installer call the service makes: the two-call read of the property.
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> direct;
    for (int i = 0; i < iterations; ++i) {
        QueryPerformanceCounter(&start);
        wchar_t empty[1] = {};
        DWORD size = 0;
        MsiGetPropertyW(package.Handle(), L"Greeting", empty, &size);
        std::wstring value(size + 1, L'\0');
        size = static_cast<DWORD>(value.size());
        MsiGetPropertyW(package.Handle(), L"Greeting", value.data(), &size);
        QueryPerformanceCounter(&end);
        direct.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    std::sort(direct.begin(), direct.end());
    const double directMedian = direct[direct.size() / 2];
    std::printf("%-28s n=%d  median %.1f us\n", "direct MsiGetPropertyW x2", iterations, directMedian);
    double served = 0, echoed = 0;
    if (const auto at = text.find("medians "); at != std::string::npos &&
        std::sscanf(text.c_str() + at, "medians %lf %lf", &served, &echoed) == 2)
        std::printf("request round trip / (bare echo + direct call): %.1f / (%.1f + %.1f) us = %.3f (goal 1.05)\n",
                    served, echoed, directMedian, served / (echoed + directMedian));

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
        std::printf("%-28s peak working set %lu KB, peak pagefile use %lu KB\n", "the serving process",
                    static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024),
                    static_cast<unsigned long>(memory.PeakPagefileUsage / 1024));
    return exitCode == 0 ? 0 : 1;
}
