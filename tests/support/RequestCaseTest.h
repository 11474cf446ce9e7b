#pragma once
// A parameterised test over the table of the requests, one test a case and
// named after it. PathRun is one path's run of every case in order, made once for
// the suite; each test checks its case's reply from it.

#include "support/RequestCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

template <typename PathRun>
class RequestCaseTest : public ::testing::TestWithParam<std::size_t> {
protected:
    static void SetUpTestSuite() { run = std::make_unique<PathRun>(); }
    static void TearDownTestSuite() { run.reset(); }

    const RequestCase& Case() const { return RequestCases()[GetParam()]; }
    // Fails the test with what is wrong with the case's reply.
    void ExpectAnswer(const Bytes& reply, const RequestContext& context) const {
        if (const std::optional<std::string> wrong = Case().check(reply, context)) ADD_FAILURE() << *wrong;
    }

    static inline std::unique_ptr<PathRun> run;
};

inline auto EveryRequestCase() { return ::testing::Range<std::size_t>(0, RequestCases().size()); }
inline std::string RequestCaseName(const ::testing::TestParamInfo<std::size_t>& info) {
    return RequestCases()[info.param].name;
}

// Fails the test with the changes the installation misses.
inline void ExpectChangesMade(MSIHANDLE install, const RequestContext& context) {
    if (const std::optional<std::string> missing = ChangesMissing(install, context)) ADD_FAILURE() << *missing;
}

}  // namespace testsupport
