// Round trip per installer message through the real DLL to a UI program on
// the kit: the message call (type and handle) and the message-record call
// (with the record's formatted text and fields), each against a bare echo of
// the same bytes over a byte pipe between the same two processes, side by
// side in one run.
// Usage: MessageCallBench [iterations]

#include "BareEcho.h"
#include "Median.h"
#include "protocol/PipeNames.h"
#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerText.h"
#include "support/PackageBuilder.h"
#include "support/WireBytes.h"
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
    double echoMedian = 0;
    double directMedian = 0;  // the installer calls the proxy makes for the call: none for call 2
    std::size_t callBytes = 0;
};

// Microseconds of each round trip of callBytes out and 4 back on the program's echo pipe.
std::vector<double> TimeEcho(const std::wstring& name, std::size_t callBytes, int iterations) {
    std::vector<double> times;
    proxy::UniqueFile pipe;
    for (int attempt = 0; attempt < 400 && !pipe; ++attempt) {
        pipe.reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!pipe) Sleep(10);
    }
    if (!pipe) return times;
    return TimeEchoRoundTrips(pipe.get(), callBytes, 4, iterations);
}

std::wstring RecordText(MSIHANDLE record, UINT field) {
    return embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* length) {
               return MsiRecordGetStringW(record, field, buffer, length);
           })
        .value_or(std::wstring());
}

std::wstring Formatted(MSIHANDLE record) {
    return embeddedui::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* length) { return MsiFormatRecordW(0, record, buffer, length); })
        .value_or(std::wstring());
}

// The bytes of the call the proxy writes for record: type and handle, and
// with the record's texts its formatted text and fields 0 to 3.
std::size_t CallBytes(bool records, MSIHANDLE record) {
    // Only the size of the encoding is used, so zeros can stand in the places of the type and the
    // handle.
    if (!records) return Encode(std::int32_t{2}, std::uint32_t{0}, std::uint32_t{0}).size();
    std::vector<std::wstring> fields;
    // Four texts, since the template in field 0 travels along with the three values; these are the
    // "4 fields" of the printed report.
    for (UINT field = 0; field <= 3; ++field) fields.push_back(RecordText(record, field));
    return Encode(std::int32_t{4}, std::uint32_t{0}, std::uint32_t{0}, Formatted(record), fields).size();
}

Figures Measure(bool records, int iterations) {
    Package package = PackageBuilder().Property(L"CLIENTPROCESSID", UniqueClientProcessId()).Open();
    TempFolder resources;
    const std::wstring program = resources.Path() + L"CorvelUI.exe";
    if (!CopyFileW((BinaryFolder() + L"BenchUIProgram.exe").c_str(), program.c_str(), FALSE))
        throw std::runtime_error("cannot copy BenchUIProgram.exe");
    if (records) WriteFileBytes(program + L".records", {});
    // An action-start record as the installer sends it: a template and three fields.
    proxy::UniqueMsiHandle record(MsiCreateRecord(3));
    MsiRecordSetStringW(record.get(), 0, L"Action [Time]: [1]. [2]");
    MsiRecordSetStringW(record.get(), 1, L"InstallFiles");
    MsiRecordSetStringW(record.get(), 2, L"Copying new files");
    MsiRecordSetStringW(record.get(), 3, L"File: [1],  Directory: [9],  Size: [6]");
    Figures figures;
    figures.callBytes = CallBytes(records, record.get());
    const std::string size = std::to_string(figures.callBytes);
    WriteFileBytes(program + L".echo", Bytes(size.begin(), size.end()));
    const EmbeddedUIHost host(resources.Path());
    DWORD level = 5;
    host.Initialize(package.Handle(), resources.Path().c_str(), &level);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < iterations; ++i) {
        QueryPerformanceCounter(&start);
        host.Message(INSTALLMESSAGE_ACTIONSTART, record.get());
        QueryPerformanceCounter(&end);
        times.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    if (records) {
        // The record's texts read directly, as the proxy reads them before it writes call 4.
        std::vector<double> direct;
        for (int i = 0; i < iterations; ++i) {
            QueryPerformanceCounter(&start);
            std::vector<std::wstring> fields;
            const std::wstring text = Formatted(record.get());
            for (UINT field = 0; field <= 3; ++field) fields.push_back(RecordText(record.get(), field));
            QueryPerformanceCounter(&end);
            direct.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
        }
        figures.directMedian = Median(direct);
    }
    figures.echoMedian = Median(TimeEcho(wire::UIPipeName(PropertyOf(package.Handle(), L"CLIENTPROCESSID")) + L"echo",
                                         figures.callBytes, iterations));
    host.Shutdown();
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    figures.p99 = times[times.size() * 99 / 100];
    return figures;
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
        std::printf("message call 2 / bare echo of its %zu bytes: %.1f / %.1f us = %.3f (goal 1.05)\n",
                    call2.callBytes, call2.median, call2.echoMedian,
                    call2.echoMedian > 0 ? call2.median / call2.echoMedian : 0.0);
        const double limit4 = call4.echoMedian + call4.directMedian;
        std::printf("message call 4 / (bare echo of its %zu bytes + its installer calls made directly): %.1f / (%.1f "
                    "+ %.1f) us = %.3f (goal 1.10)\n",
                    call4.callBytes, call4.median, call4.echoMedian, call4.directMedian,
                    limit4 > 0 ? call4.median / limit4 : 0.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
