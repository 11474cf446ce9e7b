#pragma once
// One long serving of mixed requests of every kind against a real package,
// from a client process that samples this process between requests: what
// the soak benchmark reports and the soak test checks.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct SoakSample {
    long requests = 0;       // answered before the sample
    std::uint64_t privateBytes = 0;  // of the serving process
    unsigned long handles = 0;       // kernel handles of the serving process
};

struct SoakRun {
    long answered = 0;
    long differing = 0;  // replies that differed from the same request's reply in the second round
    std::vector<SoakSample> samples;
    std::string failure;  // empty when the client ran to its end
    double seconds = 0;
};

// rows: the size of the table that SelectRows reads in every round of 27 requests.
SoakRun RunSoak(long requests, long sampleEvery, int rows);

}  // namespace testsupport
