// What the installer's answer to the installation makes of the run, with and
// without a cancel asked by the embedded UI: the exit code, and that a
// cancel is told as it happened, whether the installer stopped or not.

#include "host/HostText.h"
#include "host/InstallationOutcome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace host;
using namespace hosttest;

namespace {

struct OutcomeCase {
    const char* name;
    std::uint32_t installerResult;
    bool cancelled;  // the UI asked to cancel at "PROGRESS message 3"
    ExitCode code;
    bool failed;
    std::vector<const char*> told;  // what the reason (a failure) or the notice names; nothing told when empty
};

void PrintTo(const OutcomeCase& value, std::ostream* out) { *out << value.name; }

class InstallationOutcomeTable : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(InstallationOutcomeTable, ExitCodeAndWhatTheUserIsTold) {
    const OutcomeCase& expected = GetParam();
    const std::optional<proxy::WideText> cancel =
        expected.cancelled ? std::optional(proxy::Widen("PROGRESS message 3")) : std::nullopt;
    const InstallationOutcome outcome = JudgeInstallation(expected.installerResult, cancel);
    ASSERT_EQ(!outcome.exit, expected.failed);
    EXPECT_EQ(outcome.exit ? *outcome.exit : outcome.exit.error().code, expected.code);
    // A failure is told by the exit; a success says only what contradicts the UI's request.
    const std::optional<proxy::WideText> told = outcome.exit ? outcome.notice : outcome.exit.error().reason;
    if (!outcome.exit) {
        EXPECT_FALSE(outcome.notice);
    }
    ASSERT_EQ(told.has_value(), !expected.told.empty());
    for (const char* part : expected.told) EXPECT_TRUE(Mentions(*told, part)) << part << ": " << Narrow(*told);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationOutcomeTable,
    ::testing::Values(
        OutcomeCase{"Installed", 0, false, ExitCode::Success, false, {}},
        OutcomeCase{"InstalledAndRestartAsked", 3010, false, ExitCode::RebootRequired, false, {}},
        // Wine's installer goes on after a cancel: the run succeeds and says the cancel was not honoured.
        OutcomeCase{"CancelNotHonoured", 0, true, ExitCode::Success, false, {"PROGRESS message 3", "did not stop"}},
        OutcomeCase{"CancelNotHonouredRestartAsked", 3010, true, ExitCode::RebootRequired, false,
                    {"PROGRESS message 3", "did not stop"}},
        // Windows Installer stops: the run is cancelled, and the reason names where.
        OutcomeCase{"CancelHonoured", 1602, true, ExitCode::UserExit, true, {"PROGRESS message 3", "stopped"}},
        OutcomeCase{"CancelledWithoutTheUIsCancel", 1602, false, ExitCode::UserExit, true, {"cancelled", "1602"}},
        OutcomeCase{"Failed", 1603, false, ExitCode::InstallFailure, true, {"failed", "1603"}},
        OutcomeCase{"OtherErrorsFailTheInstallation", 1627, false, ExitCode::InstallFailure, true, {"1627"}},
        OutcomeCase{"FailedAfterACancel", 1603, true, ExitCode::InstallFailure, true, {"1603", "PROGRESS message 3"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
