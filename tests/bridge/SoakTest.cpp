// Ten thousand mixed requests of every kind in one serving: every one
// answered alike round after round, the serving process's private bytes
// nearly flat after warm-up and its kernel handles not growing.

#include "support/Soak.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Soak, TenThousandMixedRequestsKeepMemoryAndHandlesFlat) {
    const testsupport::SoakRun run = testsupport::RunSoak(10000, 1000, 300);
    ASSERT_EQ("", run.failure);
    EXPECT_EQ(10000, run.answered);
    EXPECT_EQ(0, run.differing);
    ASSERT_EQ(11u, run.samples.size());
    // Warm-up: the buffer, the request table, the temporary folder and the
    // installer's caches settle within the first thousand requests.
    const testsupport::SoakSample& warm = run.samples[1];
    const testsupport::SoakSample& last = run.samples.back();
    EXPECT_GT(warm.privateBytes, 0u);
    // Generous: request 21 keeps one database handle per round by design
    // until serving ends; anything that leaked per request would be far more.
    EXPECT_LT(last.privateBytes, warm.privateBytes + 2 * 1024 * 1024)
        << "from " << warm.privateBytes << " to " << last.privateBytes;
    std::string handles;
    for (const testsupport::SoakSample& sample : run.samples) handles += " " + std::to_string(sample.handles);
    EXPECT_LE(last.handles, warm.handles) << "handles per thousand requests:" << handles;
}

}  // namespace
