// The decision whether anybody can see the program's windows, over its inputs.
#include "uikit/WindowVisibility.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
    const char* name;
    uikit::WindowPlace place;
    std::optional<uikit::Unseen> expected;  // empty: a window can be seen
};

// The station is judged before the session: {false, 0, true} fails on both counts and expects
// StationNotVisible. Session 0 counts against the windows only when the third value is true, so
// {true, 0, true} is refused while {true, 0, false} passes.
const Case kCases[] = {
    {"a person's session and station", {true, 1, true}, std::nullopt},
    {"a later person's session", {true, 7, true}, std::nullopt},
    {"a service's hidden station", {false, 0, true}, uikit::Unseen::StationNotVisible},
    {"a hidden station in a person's session", {false, 2, true}, uikit::Unseen::StationNotVisible},
    {"a hidden station before session 0 was isolated", {false, 0, false}, uikit::Unseen::StationNotVisible},
    {"the services' session with a visible station", {true, 0, true}, uikit::Unseen::ServicesSession},
    {"the console's session 0 before it was isolated", {true, 0, false}, std::nullopt},
};

TEST(WindowVisibility, DecidesFromStationAndSession) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto decision = uikit::CanShowWindows(c.place);
        EXPECT_EQ(static_cast<bool>(decision), !c.expected.has_value());
        // The error is read only when the decision failed and a failure was expected; a mismatch
        // between the two was already reported by the check above.
        if (!decision && c.expected) {
            EXPECT_EQ(decision.error().unseen, *c.expected);
            EXPECT_FALSE(decision.error().message.empty());
        }
    }
}

}  // namespace
