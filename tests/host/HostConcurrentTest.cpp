// Four installations at once in one prefix, each through its own host, the
// proxy and its own UI program: each completes, and each sees only its own
// program's handshake, request and answers.

#include "host/ConcurrentInstallations.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

TEST(HostConcurrent, FourInstallationsAtOnceEachTalkOnlyToItsOwnProgram) {
    double seconds = 0;
    const std::vector<ConcurrentResult> results = RunConcurrentInstallations(4, seconds);
    ASSERT_EQ(4u, results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ConcurrentResult& result = results[i];
        SCOPED_TRACE("installation " + std::to_string(i));
        EXPECT_EQ(0u, result.exitCode) << result.log;
        EXPECT_TRUE(result.fileInstalled);
        EXPECT_EQ(result.expectedHandshake, result.fromHandshake);
        EXPECT_EQ(result.expectedRequest, result.fromRequest);
        EXPECT_GT(result.messagesWithOwnAnswer, 10) << result.log;
        EXPECT_EQ(0, result.messagesWithOtherAnswer) << result.log;
    }
}

}  // namespace
