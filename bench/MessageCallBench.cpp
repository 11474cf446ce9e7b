// Round trip per installer message through the real DLL to a UI program on
// the kit: the message call (type and handle) against the message-record
// call (with the record's formatted text and fields), side by side in one run.
// Usage: MessageCallBench [iterations]

#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/uilibrary/EmbeddedUIHost.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

struct Figures {
    double median = 0, p99 = 0;
};

Figures Measure(bool records, int iterations) {
    Package package = PackageBuilder().Property(L"CLIENTPROCESSID", UniqueClientProcessId()).Open();
    TempFolder resources;
    const std::wstring program = resources.Path() + L"CorvelUI.exe";
    if (!CopyFileW((BinaryFolder() + L"BenchUIProgram.exe").c_str(), program.c_str(), FALSE))
        throw std::runtime_error("cannot copy BenchUIProgram.exe");
    if (records) WriteFileBytes(program + L".records", {});
    const EmbeddedUIHost host(resources.Path());
    DWORD level = 5;
    host.Initialize(package.Handle(), resources.Path().c_str(), &level);

    // An action-start record as the installer sends it: a template and three fields.
    proxy::UniqueMsiHandle record(MsiCreateRecord(3));
    MsiRecordSetStringW(record.get(), 0, L"Action [Time]: [1]. [2]");
    MsiRecordSetStringW(record.get(), 1, L"InstallFiles");
    MsiRecordSetStringW(record.get(), 2, L"Copying new files");
    MsiRecordSetStringW(record.get(), 3, L"File: [1],  Directory: [9],  Size: [6]");
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < iterations; ++i) {
        QueryPerformanceCounter(&start);
        host.Message(INSTALLMESSAGE_ACTIONSTART, record.get());
        QueryPerformanceCounter(&end);
        times.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    host.Shutdown();
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int iterations = argc > 1 ? std::max(10, _wtoi(argv[1])) : 2000;
    try {
        const Figures call2 = Measure(false, iterations);
        const Figures call4 = Measure(true, iterations);
        std::printf("message round trip through the DLL, %d messages each (microseconds)\n", iterations);
        std::printf("  call 2 (type, handle):              median %8.1f  p99 %8.1f\n", call2.median, call2.p99);
        std::printf("  call 4 (with text and 4 fields):    median %8.1f  p99 %8.1f\n", call4.median, call4.p99);
        std::printf("  call 4 costs %+.1f us (%+.0f%%) per message at the median\n", call4.median - call2.median,
                    100.0 * (call4.median - call2.median) / call2.median);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
