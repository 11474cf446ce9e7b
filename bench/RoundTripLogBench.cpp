// The request round trip with the diagnostic log off and on, side by side:
// the same client process times request 3 against the request server in
// alternating rounds, so drift of the machine falls on both alike.
// Usage: RoundTripLogBench [iterations per round]  (the client: RoundTripLogBench client PIPE HANDLE N)

#include "bridge/PipeNames.h"
#include "bridge/RequestPipe.h"
#include "common/DiagnosticLog.h"
#include "services/EchoServices.h"
#include "services/StateServices.h"
#include "support/PackageBuilder.h"
#include "support/WireBytes.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

constexpr int kRounds = 6;  // alternating: off, on, off, on, ...

// Client side: the median microseconds of n round trips, as the exit code's report line.
int RunClient(const wchar_t* pipeName, std::uint32_t install, int iterations) {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 400 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(pipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) Sleep(10);
    }
    const proxy::UniqueFile held(pipe);
    if (!held) return 3;
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    const auto request = Request(3, install, std::wstring(L"Greeting"));
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    std::uint8_t reply[4096];
    for (int i = 0; i < iterations; ++i) {
        DWORD written = 0, read = 0;
        QueryPerformanceCounter(&start);
        if (!WriteFile(pipe, request.data(), static_cast<DWORD>(request.size()), &written, nullptr)) break;
        if (!ReadFile(pipe, reply, sizeof reply, &read, nullptr)) break;
        QueryPerformanceCounter(&end);
        times.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    if (times.empty()) return 4;
    std::sort(times.begin(), times.end());
    std::printf("%.2f %.2f\n", times[times.size() / 2], times[times.size() * 9 / 10]);
    return 0;
}

struct Round {
    double median = 0;
    double p90 = 0;
};

// One round: a fresh request pipe served on this thread, the client a child process.
bool ServeRound(MSIHANDLE install, int iterations, int index, Round& round) {
    const std::wstring name = proxy::RequestPipeName(L"logbench" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                                     std::to_wstring(index));
    proxy::UniqueFile pipe = proxy::CreateRequestPipe(name);
    if (!pipe) return false;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    TempFolder folder;
    const std::wstring reportPath = folder.Path() + L"round.txt";
    proxy::UniqueFile report(CreateFileW(reportPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"RoundTripLogBench client \"" + name + L"\" " + std::to_wstring(install) + L" " +
                               std::to_wstring(iterations);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = report.get();
    startup.hStdError = report.get();
    PROCESS_INFORMATION client = {};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &client))
        return false;
    const proxy::UniqueHandle process(client.hProcess);
    const proxy::UniqueHandle thread(client.hThread);
    proxy::ServeRequestPipe(pipe.get(), client.dwProcessId, client.hProcess);
    WaitForSingleObject(client.hProcess, 60000);
    report.reset();
    const Bytes text = ReadFileBytes(reportPath);
    return std::sscanf(std::string(text.begin(), text.end()).c_str(), "%lf %lf", &round.median, &round.p90) == 2;
}

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 5 && std::wstring(argv[1]) == L"client")
        return RunClient(argv[2], static_cast<std::uint32_t>(std::wcstoul(argv[3], nullptr, 10)), _wtoi(argv[4]));
    const int iterations = argc > 1 ? _wtoi(argv[1]) : 3000;
    Package package = PackageBuilder().Property(L"Greeting", L"hello from the installation").Open();
    proxy::StoreInstallHandle(package.Handle());
    TempFolder logFolder;
    const std::wstring logPath = logFolder.Path() + L"proxy.log";

    std::vector<double> off, on, offP90, onP90;
    for (int index = 0; index < kRounds; ++index) {
        const bool logging = index % 2 == 1;
        if (logging) proxy::OpenDiagnosticLog(logPath);
        Round round;
        const bool served = ServeRound(package.Handle(), iterations, index, round);
        proxy::CloseDiagnosticLog();
        if (!served) {
            std::fprintf(stderr, "round %d failed\n", index);
            return 1;
        }
        (logging ? on : off).push_back(round.median);
        (logging ? onP90 : offP90).push_back(round.p90);
        std::printf("round %d, log %-3s  n=%d  median %.1f us  p90 %.1f us\n", index, logging ? "on" : "off",
                    iterations, round.median, round.p90);
    }
    const double offMedian = MedianOf(off), onMedian = MedianOf(on);
    std::printf("request 3 round trip, log off: median of rounds %.1f us (p90 %.1f us)\n", offMedian, MedianOf(offP90));
    std::printf("request 3 round trip, log on:  median of rounds %.1f us (p90 %.1f us)\n", onMedian, MedianOf(onP90));
    std::printf("cost of the log: %+.1f %% (bound: 5 %%)\n", 100.0 * (onMedian - offMedian) / offMedian);
    const Bytes log = ReadFileBytes(logPath);
    std::printf("the log of the rounds with it on: %zu bytes\n", log.size());
    return 0;
}
