// The soak: mixed requests of every kind in one serving (SelectRows over a
// large table, ExtractBinaries into a temporary folder among them), with the
// serving process's private bytes and kernel handles sampled along the way.
// Usage: SoakBench [requests] [sample interval] [rows of the large table]

#include "support/Soak.h"

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    const long requests = argc > 1 ? _wtol(argv[1]) : 100000;
    const long every = argc > 2 ? _wtol(argv[2]) : requests / 20;
    const int rows = argc > 3 ? _wtoi(argv[3]) : 1000;
    const testsupport::SoakRun run = testsupport::RunSoak(requests, every > 0 ? every : 1, rows);
    if (!run.failure.empty()) std::printf("soak FAILED: %s\n", run.failure.c_str());
    std::printf("soak: %ld requests in rounds of all 27 kinds (SelectRows of %d rows), %ld answered in %.1f s, "
                "%ld differing replies\n",
                requests, rows, run.answered, run.seconds, run.differing);
    std::printf("  %10s %16s %14s %8s\n", "requests", "private bytes", "vs warm-up", "handles");
    const std::size_t warm = run.samples.size() > 1 ? 1 : 0;
    for (const auto& sample : run.samples) {
        const long long change =
            run.samples.empty() ? 0 : static_cast<long long>(sample.privateBytes) -
                                          static_cast<long long>(run.samples[warm].privateBytes);
        std::printf("  %10ld %16llu %+14lld %8lu\n", sample.requests,
                    static_cast<unsigned long long>(sample.privateBytes), change, sample.handles);
    }
    return run.failure.empty() && run.answered == requests && run.differing == 0 ? 0 : 1;
}
