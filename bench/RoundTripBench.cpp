// Serves the round-trip client: first the request server on a real package,
// then a bare echo on a pipe of the same kind, to the same client process.
// Usage: RoundTripBench [iterations]

#include "BareEcho.h"
#include "Median.h"
#include "RoundTripClientProcess.h"
#include "protocol/PipeNames.h"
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

// Compares a request's round trip with the sum of its unavoidable parts: a bare echo to the same
// client plus the installer call made directly. One thread does everything in order: it serves
// both pipes, takes the client's report, then times the direct call for the same number of
// iterations. The ratio joins the client's medians, parsed from its report text, with the median
// measured here. The exit code reflects only whether the client succeeded, not whether the goal
// was met.
int wmain(int argc, wchar_t** argv) {
    const int iterations = argc > 1 ? _wtoi(argv[1]) : 5000;
    Package package = PackageBuilder().Property(L"Greeting", L"hello from the installation").Open();
    proxy::StoreInstallHandle(package.Handle());

    const std::wstring id = L"bench" + std::to_wstring(GetCurrentProcessId());
    const std::wstring requestPipeName = wire::RequestPipeName(id);
    const std::wstring echoPipeName = requestPipeName + L"echo";
    proxy::UniqueFile requestPipe = proxy::CreateRequestPipe(requestPipeName);
    proxy::UniqueFile echoPipe(CreateNamedPipeW(echoPipeName.c_str(), PIPE_ACCESS_DUPLEX,
                                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS,
                                                1, 1024, 1024, 5000, nullptr));
    // Both pipes exist before the client starts, so it can connect to the second as soon as it is
    // done with the first.
    const RoundTripClientProcess client(requestPipeName, echoPipeName, package.Handle(), iterations);
    if (!client.Started()) {
        std::fprintf(stderr, "cannot start the client\n");
        return 1;
    }
    proxy::ServeRequestPipe(requestPipe.get(), client.ProcessId(), client.Process());
    requestPipe.reset();
    ServeBareEcho(echoPipe.get());
    bool succeeded = false;
    const std::string text = client.Report(succeeded);
    std::fwrite(text.data(), 1, text.size(), stdout);

    // The direct installer call the service makes: the two-call read of the property.
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> direct;
    for (int i = 0; i < iterations; ++i) {
        QueryPerformanceCounter(&start);
        wchar_t empty[1] = {};
        DWORD size = 0;
        // With no room in the buffer, this call only sets size to the length without the
        // terminator: 27 for this greeting.
        MsiGetPropertyW(package.Handle(), L"Greeting", empty, &size);
        std::wstring value(size + 1, L'\0');
        // The second call takes the capacity including the terminator, here 28, and sets size back
        // to 27.
        size = static_cast<DWORD>(value.size());
        MsiGetPropertyW(package.Handle(), L"Greeting", value.data(), &size);
        QueryPerformanceCounter(&end);
        // Ticks to microseconds: at 10,000,000 ticks a second, 250 ticks are 25 us.
        direct.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    const double directMedian = Median(direct);
    std::printf("%-28s n=%d  median %.1f us\n", "direct MsiGetPropertyW x2", iterations, directMedian);
    double served = 0, echoed = 0;
    // The trailing "s" matters: "median " also occurs in the report's earlier lines. Without two
    // parsed numbers the ratio is left out. For example, 63 served against 40 echoed and 20 direct
    // gives 1.050.
    if (const auto at = text.find("medians "); at != std::string::npos &&
        std::sscanf(text.c_str() + at, "medians %lf %lf", &served, &echoed) == 2)
        std::printf("request round trip / (bare echo + direct call): %.1f / (%.1f + %.1f) us = %.3f (goal 1.05)\n",
                    served, echoed, directMedian, served / (echoed + directMedian));

    // The peaks cover the whole life of this process, including building the package and the
    // direct loop.
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
        std::printf("%-28s peak working set %lu KB, peak pagefile use %lu KB\n", "the serving process",
                    static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024),
                    static_cast<unsigned long>(memory.PeakPagefileUsage / 1024));
    return succeeded ? 0 : 1;
}
