// The request round trip with the diagnostic log off and on, side by side:
// the round-trip client times request 3 on two request pipes in turn, both
// served by the request server, one with the log off and one with it on;
// which comes first alternates from run to run, so drift falls on both alike.
// Usage: RoundTripLogBench [iterations per pipe]

#include "Median.h"
#include "RoundTripClientProcess.h"
#include "protocol/PipeNames.h"
#include "bridge/RequestPipe.h"
#include "common/DiagnosticLog.h"
#include "services/EchoServices.h"
#include "support/PackageBuilder.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

constexpr int kRuns = 4;

struct Timing {
    double median = 0;
    double p90 = 0;
};

// The median and p90 of the report line that starts with what.
bool ParseReport(const std::string& report, const char* what, Timing& timing) {
    const std::size_t at = report.find(what);
    if (at == std::string::npos) return false;
    const std::size_t median = report.find("median ", at);
    const std::size_t p90 = report.find("p90 ", at);
    if (median == std::string::npos || p90 == std::string::npos) return false;
    return std::sscanf(report.c_str() + median, "median %lf", &timing.median) == 1 &&
           std::sscanf(report.c_str() + p90, "p90 %lf", &timing.p90) == 1;
}

// One client run: its first pipe served with the log as firstLogged says, the second the other way.
bool Run(MSIHANDLE install, int iterations, int index, bool firstLogged, const std::wstring& logPath, Timing& off,
         Timing& on) {
    const std::wstring base = L"logbench" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(index);
    const std::wstring names[2] = {wire::RequestPipeName(base + L"a"), wire::RequestPipeName(base + L"b")};
    proxy::UniqueFile pipes[2] = {proxy::CreateRequestPipe(names[0]), proxy::CreateRequestPipe(names[1])};
    if (!pipes[0] || !pipes[1]) return false;
    const RoundTripClientProcess client(names[0], names[1], install, iterations);
    if (!client.Started()) return false;
    for (int pipe = 0; pipe < 2; ++pipe) {
        if ((pipe == 0) == firstLogged) proxy::OpenDiagnosticLog(logPath);
        proxy::ServeRequestPipe(pipes[pipe].get(), client.ProcessId(), client.Process());
        proxy::CloseDiagnosticLog();
    }
    bool succeeded = false;
    const std::string text = client.Report(succeeded);
    // The client names its two pipes "through the server" and "bare echo".
    Timing first, second;
    if (!ParseReport(text, "the request through the server", first) || !ParseReport(text, "bare echo", second))
        return false;
    off = firstLogged ? second : first;
    on = firstLogged ? first : second;
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int iterations = argc > 1 ? _wtoi(argv[1]) : 3000;
    Package package = PackageBuilder().Property(L"Greeting", L"hello from the installation").Open();
    proxy::StoreInstallHandle(package.Handle());
    TempFolder logFolder;
    const std::wstring logPath = logFolder.Path() + L"proxy.log";

    std::vector<double> off, on, offP90, onP90;
    for (int index = 0; index < kRuns; ++index) {
        const bool firstLogged = index % 2 == 1;
        Timing withoutLog, withLog;
        if (!Run(package.Handle(), iterations, index, firstLogged, logPath, withoutLog, withLog)) {
            std::fprintf(stderr, "run %d failed\n", index);
            return 1;
        }
        off.push_back(withoutLog.median);
        offP90.push_back(withoutLog.p90);
        on.push_back(withLog.median);
        onP90.push_back(withLog.p90);
        std::printf("run %d (log %s first)  n=%d  log off: median %.1f us, p90 %.1f us   log on: median %.1f us, p90 %.1f us\n",
                    index, firstLogged ? "on" : "off", iterations, withoutLog.median, withoutLog.p90, withLog.median,
                    withLog.p90);
    }
    const double offMedian = Median(off), onMedian = Median(on);
    std::printf("request 3 round trip, log off: median of runs %.1f us (p90 %.1f us)\n", offMedian, Median(offP90));
    std::printf("request 3 round trip, log on:  median of runs %.1f us (p90 %.1f us)\n", onMedian, Median(onP90));
    std::printf("cost of the log: %+.1f %% (bound: 5 %%)\n", 100.0 * (onMedian - offMedian) / offMedian);
    std::printf("the log of the served pipes with it on: %zu bytes\n", ReadFileBytes(logPath).size());
    return 0;
}
