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
    const std::optional<CancelAnswer> cancel =
        expected.cancelled ? std::optional(CancelAnswer{proxy::Widen("PROGRESS message 3"), false}) : std::nullopt;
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

// A cancel answered to a question is the one told, however many cancels on
// reports came before or after it (Wine's installer ignores those): the
// outcome names the answer the installer acted on.
struct KeptCancelCase {
    const char* name;
    std::vector<CancelAnswer> answered;  // in the order the UI answered them
    const char* kept;
};

void PrintTo(const KeptCancelCase& value, std::ostream* out) { *out << value.name; }

class KeptCancelTable : public ::testing::TestWithParam<KeptCancelCase> {};

CancelAnswer Report(const char* where) { return {proxy::Widen(where), false}; }
CancelAnswer Question(const char* where) { return {proxy::Widen(where), true}; }

TEST_P(KeptCancelTable, TheCancelTheInstallerActsOnIsKept) {
    std::optional<CancelAnswer> kept;
    for (const CancelAnswer& answered : GetParam().answered) KeepCancel(kept, answered);
    ASSERT_TRUE(kept);
    EXPECT_EQ(Narrow(kept->where), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptCancelTable,
    ::testing::Values(
        KeptCancelCase{"OneReport", {Report("PROGRESS message 3")}, "PROGRESS message 3"},
        KeptCancelCase{"FirstOfTheReports", {Report("PROGRESS message 3"), Report("ACTIONSTART message 4")},
                       "PROGRESS message 3"},
        KeptCancelCase{"QuestionAfterAnIgnoredReport", {Report("PROGRESS message 3"), Question("ERROR message 1")},
                       "ERROR message 1"},
        KeptCancelCase{"QuestionBeforeTheRollbacksReports",
                       {Report("PROGRESS message 3"), Question("ERROR message 1"), Report("PROGRESS message 9")},
                       "ERROR message 1"},
        KeptCancelCase{"FirstOfTheQuestions", {Question("ERROR message 1"), Question("WARNING message 1")},
                       "ERROR message 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallationOutcome, ACancelledQuestionIsToldAsTheAnswerToAQuestion) {
    const InstallationOutcome outcome = JudgeInstallation(1602, CancelAnswer{proxy::Widen("ERROR message 1"), true});
    ASSERT_FALSE(outcome.exit);
    EXPECT_EQ(outcome.exit.error().code, ExitCode::UserExit);
    EXPECT_EQ(Narrow(outcome.exit.error().reason),
              "the embedded UI cancelled at ERROR message 1 (Cancel, the answer to a question); the installer stopped");
}

}  // namespace
