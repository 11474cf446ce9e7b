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

    const Bytes text = ReadFileBytes(report);
    std::fwrite(text.data(), 1, text.size(), stdout);

    // The service's own share of a round trip: the two installer calls alone.
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::size_t length = 0;
    for (int i = 0; i < iterations; ++i) length += proxy::GetProperty(package.Handle(), L"Greeting").size();
    QueryPerformanceCounter(&end);
    std::printf("%-28s n=%d  mean %.1f us (%zu characters read)\n", "the service alone, in process", iterations,
                1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart) / iterations, length);

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
        std::printf("%-28s peak working set %lu KB, peak pagefile use %lu KB\n", "the serving process",
                    static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024),
                    static_cast<unsigned long>(memory.PeakPagefileUsage / 1024));
    return exitCode == 0 ? 0 : 1;
}
