#pragma once
// Lines of a diagnostic log as tests look for them: by the facts an author
// reads in a line (names, numbers, the decision), not the sentence around them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

using Facts = std::vector<std::string>;

// Whether one line of the log holds every fact, in this order.
inline testing::AssertionResult HasLineWith(const std::string& log, const Facts& facts) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::size_t at = 0;
        bool all = true;
        for (const std::string& fact : facts) {
            at = line.find(fact, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            at += fact.size();
        }
        if (all) return testing::AssertionSuccess();
    }
    testing::AssertionResult failure = testing::AssertionFailure() << "no line holds";
    for (const std::string& fact : facts) failure << " \"" << fact << "\"";
    return failure << " in\n" << log;
}

}  // namespace testsupport
