// The host's command line in tables: what each accepted one asks for, and
// for each refused one the exit code 1639 and a reason that names the word
// or the switch at fault.

#include "host/CommandLine.h"
#include "host/HostText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace host;
using namespace hosttest;
using proxy::WideText;
using proxy::Widen;

namespace {

std::vector<WideText> Words(const std::vector<std::string>& words) {
    std::vector<WideText> wide;
    for (const auto& word : words) wide.push_back(Widen(word));
    return wide;
}

struct Accepted {
    const char* name;
    std::vector<std::string> words;
    std::string package;
    UILevel level = UILevel::Full;
    std::optional<std::string> log = std::nullopt;
    std::vector<std::pair<std::string, std::string>> properties = {};
};

void PrintTo(const Accepted& value, std::ostream* out) { *out << value.name; }

class AcceptedCommandLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, GivesTheInstallationItAsksFor) {
    const Accepted& expected = GetParam();
    const Result<HostOptions> parsed = ParseCommandLine(Words(expected.words));
    ASSERT_TRUE(parsed) << Narrow(parsed.error().reason);
    EXPECT_EQ(parsed->action, HostAction::Install);
    EXPECT_EQ(Narrow(parsed->packagePath), expected.package);
    EXPECT_EQ(parsed->uiLevel, expected.level);
    ASSERT_EQ(parsed->logPath.has_value(), expected.log.has_value());
    if (expected.log) {
        EXPECT_EQ(Narrow(*parsed->logPath), *expected.log);
    }
    std::vector<std::pair<std::string, std::string>> properties;
    for (const auto& [name, value] : parsed->properties) properties.emplace_back(Narrow(name), Narrow(value));
    EXPECT_EQ(properties, expected.properties);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    ::testing::Values(
        Accepted{"PackageOnlyIsAFullInstallation", {"/i", "a.msi"}, "a.msi"},
        Accepted{"DashAndCapitals", {"-I", "a.msi", "-QN"}, "a.msi", UILevel::None},
        Accepted{"FullLevel", {"/i", "a.msi", "/qf"}, "a.msi", UILevel::Full},
        Accepted{"ReducedLevel", {"/i", "a.msi", "/qr"}, "a.msi", UILevel::Reduced},
        Accepted{"BasicLevel", {"/i", "a.msi", "/qb"}, "a.msi", UILevel::Basic},
        Accepted{"NoUILevel", {"/i", "a.msi", "/qn"}, "a.msi", UILevel::None},
        Accepted{"BareQIsNoUI", {"/q", "/i", "a.msi"}, "a.msi", UILevel::None},
        Accepted{"LastLevelCounts", {"/i", "a.msi", "/qn", "/qr"}, "a.msi", UILevel::Reduced},
        Accepted{"Log", {"/i", "a.msi", "/l", "run.log"}, "a.msi", UILevel::Full, "run.log"},
        Accepted{"LogWithModeLetters", {"/L*V", "run.log", "/i", "a.msi"}, "a.msi", UILevel::Full, "run.log"},
        Accepted{"LogWithEveryModeLetter", {"/i", "a.msi", "/liwearucmopvx+!*", "run.log"}, "a.msi", UILevel::Full,
                 "run.log"},
        Accepted{"PropertiesInTheirOrderAroundSwitches",
                 {"ZED=1", "/i", "a.msi", "_under.dot=two words", "EMPTY="},
                 "a.msi",
                 UILevel::Full,
                 std::nullopt,
                 {{"ZED", "1"}, {"_under.dot", "two words"}, {"EMPTY", ""}}},
        Accepted{"ValueKeepsLaterEquals", {"/i", "a.msi", "URL=a=b"}, "a.msi", UILevel::Full, std::nullopt,
                 {{"URL", "a=b"}}},
        // A switch is a '/' or '-' with at least one more character: a lone '/' is a value.
        Accepted{"LoneSlashIsAValue", {"/i", "/"}, "/"},
        Accepted{"EmptyPackagePathIsLeftToTheInstaller", {"/i", ""}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::vector<std::string> words;
    const char* culprit;  // what the reason must name
};

void PrintTo(const Refused& value, std::ostream* out) { *out << value.name; }

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, EndsWith1639AndNamesTheFault) {
    const Result<HostOptions> parsed = ParseCommandLine(Words(GetParam().words));
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().code, ExitCode::BadCommandLine);
    EXPECT_TRUE(Mentions(parsed.error().reason, GetParam().culprit)) << Narrow(parsed.error().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(Refused{"NothingAtAll", {}, "no package"},
                      Refused{"OnlyProperties", {"A=1"}, "no package"},
                      Refused{"PackageSwitchAtTheEnd", {"A=1", "/i"}, "/i"},
                      Refused{"PackageSwitchBeforeASwitch", {"/i", "/qn"}, "/i"},
                      Refused{"TwoPackages", {"/i", "a.msi", "-I", "b.msi"}, "more than one /i"},
                      Refused{"UnknownSwitch", {"/i", "a.msi", "/qz"}, "/qz"},
                      Refused{"UninstallNotSupported", {"/x", "a.msi"}, "/x"},
                      Refused{"LogWithoutPath", {"/i", "a.msi", "/l"}, "/l"},
                      Refused{"LogWithAnUnknownModeLetter", {"/i", "a.msi", "/lz", "run.log"}, "/lz"},
                      Refused{"StrayWord", {"/i", "a.msi", "extra"}, "extra"},
                      Refused{"PropertyWithoutName", {"/i", "a.msi", "=value"}, "=value"},
                      Refused{"PropertyNameWithDash", {"/i", "a.msi", "MY-PROP=1"}, "MY-PROP=1"},
                      Refused{"PropertyNameStartingWithADigit", {"/i", "a.msi", "1ST=1"}, "1ST=1"},
                      // Words are read in order: a fault before "/?" is still a fault.
                      Refused{"FaultBeforeUsage", {"/bogus", "/?"}, "/bogus"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, UsageSwitchShowsTheUsageWhateverFollows) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"/?"}, {"/h"}, {"-H"}, {"/?", "/bogus", "stray"}, {"/i", "a.msi", "/?"}}) {
        const Result<HostOptions> parsed = ParseCommandLine(Words(words));
        ASSERT_TRUE(parsed) << words[0];
        EXPECT_EQ(parsed->action, HostAction::ShowUsage) << words[0];
    }
}

TEST(CommandLine, UsageNamesEverySwitchAndExitCode) {
    const WideText usage = UsageText();
    for (const char* part : {"/i <package.msi>", "/qf", "/qr", "/qb", "/qn", "/l <logfile>", "PROPERTY=VALUE", "/?",
                             "0 installed", "1602", "1603", "1619", "1620", "1622", "1639"})
        EXPECT_TRUE(Mentions(usage, part)) << part;
}

}  // namespace
