// Installations at once in one prefix, each through its own host process,
// the proxy and its own UI program; reports what each installation saw.
// Usage: ConcurrentBench [installations]

#include "host/ConcurrentInstallations.h"

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    const int count = argc > 1 ? _wtoi(argv[1]) : 8;
    double seconds = 0;
    const auto results = hosttest::RunConcurrentInstallations(count, seconds);
    int good = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        const bool ok = r.exitCode == 0 && r.fileInstalled && r.fromHandshake == r.expectedHandshake &&
                        r.fromRequest == r.expectedRequest && r.messagesWithOwnAnswer > 0 &&
                        r.messagesWithOtherAnswer == 0;
        good += ok;
        std::printf("  installation %zu: exit %lu, file %s, handshake property %ls, request property %ls, "
                    "%d messages answered by its own program, %d otherwise: %s\n",
                    i, r.exitCode, r.fileInstalled ? "installed" : "MISSING", r.fromHandshake.c_str(),
                    r.fromRequest.c_str(), r.messagesWithOwnAnswer, r.messagesWithOtherAnswer, ok ? "ok" : "WRONG");
    }
    std::printf("concurrent installations: %d of %d complete and separate, %.1f s for all\n", good, count, seconds);
    return good == count ? 0 : 1;
}
