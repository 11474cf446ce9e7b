// The UI program's side of the round-trip benchmarks: times a request on the
// request pipe, then the same bytes on a bare echo pipe.
// Arguments: request pipe, echo pipe, install handle, iterations, report file
// [, a file holding the request's bytes; default: request 3 of "Greeting"].

#include "Median.h"
#include "base/Holders.h"
#include "support/WireBytes.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Retries after every failed open, up to 400 times with 10 ms pauses, so roughly four seconds at
// least before giving up. The caller owns the returned handle.
HANDLE Open(const wchar_t* name) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        HANDLE pipe = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            // A client's pipe handle starts in byte mode. Time needs message mode, where a read
            // stops at the end of a message and reports ERROR_MORE_DATA if some of it is left.
            DWORD mode = PIPE_READMODE_MESSAGE;
            SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
            return pipe;
        }
        Sleep(10);
    }
    return INVALID_HANDLE_VALUE;
}

// Microseconds of each round trip of message on pipe.
std::vector<double> Time(HANDLE pipe, const std::vector<std::uint8_t>& message, int iterations, DWORD& replyBytes) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    // Kept across iterations, so a buffer grown for a long reply is not grown again in later round
    // trips.
    std::vector<std::uint8_t> reply(65536);
    for (int i = 0; i < iterations; ++i) {
        DWORD written = 0, read = 0, got = 0;
        QueryPerformanceCounter(&start);
        if (!WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), &written, nullptr)) break;
        // A reply longer than the buffer comes in pieces of one message.
        bool whole = false;
        while (!whole) {
            // A full buffer must grow before the next read, which would otherwise have no room. A
            // 100,000-byte reply fills 65,536 bytes first, then the doubled buffer takes the other
            // 34,464.
            if (got == reply.size()) reply.resize(reply.size() * 2);
            whole = ReadFile(pipe, reply.data() + got, static_cast<DWORD>(reply.size() - got), &read, nullptr);
            // A failed read drops the unfinished round trip but keeps the times already taken.
            if (!whole && GetLastError() != ERROR_MORE_DATA) return times;
            got += read;
        }
        read = got;
        QueryPerformanceCounter(&end);
        replyBytes = read;
        times.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    return times;
}

// Takes the times by value, so sorting them leaves the caller's list in its order.
void Report(FILE* out, const char* what, std::vector<double> times, std::size_t requestBytes, DWORD replyBytes) {
    if (times.empty()) {
        std::fprintf(out, "%s: no round trip completed\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    // Picks an element without interpolating: of 4 sorted times, 0.5 gives index 2 and 0.9 gives
    // index 3 (3.6 cut down).
    auto at = [&](double q) { return times[std::min(times.size() - 1, std::size_t(q * times.size()))]; };
    // RoundTripLogBench searches the report for "median " and "p90 ", so these labels must stay in
    // step with its ParseReport.
    std::fprintf(out, "%-28s n=%zu  request %zu B, reply %lu B  median %.1f us  p90 %.1f us  p99 %.1f us  mean %.1f us\n",
                 what, times.size(), requestBytes, replyBytes, at(0.5), at(0.9), at(0.99), sum / times.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 6) return 2;
    const auto install = static_cast<std::uint32_t>(std::wcstoul(argv[3], nullptr, 10));
    const int iterations = _wtoi(argv[4]);
    std::vector<std::uint8_t> request = testsupport::Request(3, install, std::wstring(L"Greeting"));
    if (argc > 6) {
        request.clear();
        const proxy::UniqueFile file(
            CreateFileW(argv[6], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        std::uint8_t buffer[4096];
        DWORD read = 0;
        // At the end of the file ReadFile succeeds with zero bytes, so the test of read is what
        // ends the loop.
        while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read)
            request.insert(request.end(), buffer, buffer + read);
    }

    DWORD requestReply = 0, echoReply = 0;
    std::vector<double> served, echoed;
    {
        // The block's end closes this pipe before the echo pipe is opened, matching a server that
        // serves the two one after the other.
        const proxy::UniqueFile requests(Open(argv[1]));
        if (!requests) return 3;
        served = Time(requests.get(), request, iterations, requestReply);
    }
    {
        const proxy::UniqueFile echo(Open(argv[2]));
        if (!echo) return 4;
        echoed = Time(echo.get(), request, iterations, echoReply);
    }

    // Opened only after both timings, so an exit with 2, 3 or 4 writes no report.
    FILE* out = _wfopen(argv[5], L"w");
    if (!out) return 5;
    // RoundTripLogBench finds its two lines by this text and by "bare echo", even when both pipes
    // are served by the request server.
    Report(out, "the request through the server", served, request.size(), requestReply);
    Report(out, "bare echo, same pipe kind", echoed, request.size(), echoReply);
    // For the serving side's ratio.
    std::fprintf(out, "medians %.3f %.3f\n", Median(served), Median(echoed));
    std::fclose(out);
    return 0;
}
