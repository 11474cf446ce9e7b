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

// Lets the tables hold narrow strings. Order and empty words are kept, so {"/i", ""} still reaches
// the parser as two words.
std::vector<WideText> Words(const std::vector<std::string>& words) {
    std::vector<WideText> wide;
    for (const auto& word : words) wide.push_back(Widen(word));
    return wide;
}

// Rows fill the fields by position, so reordering the fields changes what the rows mean. The
// defaults describe a plain full installation, and a row can stop at the last field that differs.
// An explicit {} in a row does not pick up the default written here: it gives the zero value of
// the type, so the rows with {} for the action rely on HostAction::Install being zero.
struct Accepted {
    const char* name;
    std::vector<std::string> words;
    std::string package;
    UILevel level = UILevel::Full;
    HostAction action = HostAction::Install;
    bool byProductCode = false;
    // Lower-case letters in the order given on the command line; empty unless the action is a
    // repair.
    std::string reinstallMode = "";
    // Without a value, the parser must report no log at all, which differs from an empty path.
    std::optional<std::string> log = std::nullopt;
    std::vector<std::pair<std::string, std::string>> properties = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the row.
void PrintTo(const Accepted& value, std::ostream* out) { *out << value.name; }

class AcceptedCommandLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, GivesTheInstallationItAsksFor) {
    const Accepted& expected = GetParam();
    const Result<HostOptions> parsed = ParseCommandLine(Words(expected.words));
    // Has to stop the test here, since every later line reads through the parsed result, which
    // holds an error instead of options after a refusal.
    ASSERT_TRUE(parsed) << Narrow(parsed.error().reason);
    EXPECT_EQ(parsed->action, expected.action);
    EXPECT_EQ(Narrow(parsed->target), expected.package);
    EXPECT_EQ(parsed->byProductCode, expected.byProductCode);
    EXPECT_EQ(Narrow(parsed->reinstallMode), expected.reinstallMode);
    EXPECT_EQ(parsed->uiLevel, expected.level);
    // Once both sides agree on whether there is a log, the check on the expected one is enough to
    // make reading both values valid.
    ASSERT_EQ(parsed->logPath.has_value(), expected.log.has_value());
    if (expected.log) {
        EXPECT_EQ(Narrow(*parsed->logPath), *expected.log);
    }
    // Narrowed into the same type as the expected list, so one comparison covers names, values,
    // count and order.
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
        Accepted{"Log", {"/i", "a.msi", "/l", "run.log"}, "a.msi", UILevel::Full, {}, {}, {}, "run.log"},
        Accepted{"LogWithModeLetters", {"/L*V", "run.log", "/i", "a.msi"}, "a.msi", UILevel::Full, {}, {}, {},
                 "run.log"},
        Accepted{"LogWithEveryModeLetter", {"/i", "a.msi", "/liwearucmopvx+!*", "run.log"}, "a.msi", UILevel::Full,
                 {}, {}, {}, "run.log"},
        Accepted{"PropertiesInTheirOrderAroundSwitches",
                 {"ZED=1", "/i", "a.msi", "_under.dot=two words", "EMPTY="},
                 "a.msi",
                 UILevel::Full,
                 {}, {}, {},
                 std::nullopt,
                 {{"ZED", "1"}, {"_under.dot", "two words"}, {"EMPTY", ""}}},
        Accepted{"ValueKeepsLaterEquals", {"/i", "a.msi", "URL=a=b"}, "a.msi", UILevel::Full, {}, {}, {},
                 std::nullopt, {{"URL", "a=b"}}},
        Accepted{"InstallByProductCode", {"/i", "{12345678-9abc-DEF0-1234-56789ABCDEF0}"},
                 "{12345678-9abc-DEF0-1234-56789ABCDEF0}", UILevel::Full, HostAction::Install, true},
        Accepted{"RemovePackage", {"/x", "a.msi", "/qn"}, "a.msi", UILevel::None, HostAction::Remove},
        Accepted{"RemoveProductCode", {"-X", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}"},
                 "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", UILevel::Full, HostAction::Remove, true},
        Accepted{"RepairDefaultsToOmus", {"/f", "a.msi"}, "a.msi", UILevel::Full, HostAction::Repair, false, "omus"},
        Accepted{"RepairWithEveryLetter", {"/FPOEDCAUMSV", "a.msi"}, "a.msi", UILevel::Full, HostAction::Repair, false,
                 "poedcaumsv"},
        Accepted{"RepairProductCode", {"/fa", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", "/qb"},
                 "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", UILevel::Basic, HostAction::Repair, true, "a"},
        // A switch is a '/' or '-' with at least one more character: a lone '/' is a value.
        Accepted{"LoneSlashIsAValue", {"/i", "/"}, "/"},
        Accepted{"EmptyPackagePathIsLeftToTheInstaller", {"/i", ""}, ""},
        // An absolute Unix path, as a Linux shell gives it under Wine, is the
        // switch's value, not a switch: whatever does not name one is a value.
        Accepted{"UnixPathToInstall", {"/i", "/tmp/a.msi", "/qn"}, "/tmp/a.msi", UILevel::None},
        Accepted{"UnixPathToRemove", {"/x", "/home/me/a.msi"}, "/home/me/a.msi", UILevel::Full, HostAction::Remove},
        Accepted{"UnixPathToRepair", {"/fa", "/tmp/a.msi"}, "/tmp/a.msi", UILevel::Full, HostAction::Repair, false,
                 "a"},
        Accepted{"UnixPathOfTheLog", {"/i", "a.msi", "/l*v", "/tmp/run.log"}, "a.msi", UILevel::Full, {}, {}, {},
                 "/tmp/run.log"},
        Accepted{"UnixPathsEverywhere", {"/l", "/tmp/run.log", "-i", "/tmp/a.msi"}, "/tmp/a.msi", UILevel::Full, {},
                 {}, {}, "/tmp/run.log"},
        // One component, named like a switch's letters but not a switch.
        Accepted{"UnixPathInTheRoot", {"/i", "/a.msi"}, "/a.msi"},
        Accepted{"UnixPathLikeARepairSwitch", {"/i", "/fa.msi"}, "/fa.msi"},
        Accepted{"UnixPathLikeALogSwitch", {"/i", "a.msi", "/l", "/l/run.log"}, "a.msi", UILevel::Full, {}, {}, {},
                 "/l/run.log"},
        Accepted{"UnixPathInAProperty", {"/i", "a.msi", "TARGETDIR=/tmp/t"}, "a.msi", UILevel::Full, {}, {}, {},
                 std::nullopt, {{"TARGETDIR", "/tmp/t"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The /q switches with msiexec's modifiers: the level and the flags above it.
struct Quiet {
    const char* name;
    std::string word;
    UILevel level;
    std::uint32_t flags;
};

void PrintTo(const Quiet& value, std::ostream* out) { *out << value.name; }

class QuietSwitch : public ::testing::TestWithParam<Quiet> {};

TEST_P(QuietSwitch, GivesTheLevelAndItsFlags) {
    const Result<HostOptions> parsed = ParseCommandLine(Words({"/i", "a.msi", GetParam().word}));
    ASSERT_TRUE(parsed) << Narrow(parsed.error().reason);
    EXPECT_EQ(parsed->uiLevel, GetParam().level);
    EXPECT_EQ(parsed->uiFlags, GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietSwitch,
    ::testing::Values(Quiet{"Full", "/qf", UILevel::Full, 0}, Quiet{"BareQ", "/q", UILevel::None, 0},
                      Quiet{"NoneWithEndBox", "/qn+", UILevel::None, kEndDialogFlag},
                      Quiet{"BasicNoCancel", "/qb!", UILevel::Basic, kHideCancelFlag},
                      Quiet{"BasicEndBox", "/QB+", UILevel::Basic, kEndDialogFlag},
                      Quiet{"BasicProgressOnly", "-qb-", UILevel::Basic, kProgressOnlyFlag},
                      Quiet{"BasicEndBoxNoCancel", "/qb+!", UILevel::Basic, kEndDialogFlag | kHideCancelFlag},
                      Quiet{"BasicNoCancelEndBox", "/qb!+", UILevel::Basic, kEndDialogFlag | kHideCancelFlag},
                      Quiet{"BasicProgressOnlyNoCancel", "/qb-!", UILevel::Basic, kProgressOnlyFlag | kHideCancelFlag}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuietSwitch, LaterSwitchReplacesTheFlags) {
    const Result<HostOptions> parsed = ParseCommandLine(Words({"/i", "a.msi", "/qb!", "/qb"}));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uiFlags, 0u);
}

// Add/Remove Programs' buttons: each on a product code, at the level users report for it.
struct AddRemove {
    const char* name;
    std::string word;
    HostAction action;
    UILevel level;
    std::string reinstallMode;
};

void PrintTo(const AddRemove& value, std::ostream* out) { *out << value.name; }

class AddRemoveProgramsSwitch : public ::testing::TestWithParam<AddRemove> {};

TEST_P(AddRemoveProgramsSwitch, RunsTheProductAtItsLevel) {
    const std::string code = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
    const Result<HostOptions> parsed = ParseCommandLine(Words({GetParam().word, code, "A=1"}));
    ASSERT_TRUE(parsed) << Narrow(parsed.error().reason);
    EXPECT_EQ(parsed->action, GetParam().action);
    EXPECT_EQ(Narrow(parsed->target), code);
    EXPECT_TRUE(parsed->byProductCode);
    EXPECT_TRUE(parsed->addRemovePrograms);
    EXPECT_EQ(parsed->uiLevel, GetParam().level);
    EXPECT_EQ(parsed->uiFlags, 0u);
    EXPECT_EQ(Narrow(parsed->reinstallMode), GetParam().reinstallMode);
    ASSERT_EQ(parsed->properties.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddRemoveProgramsSwitch,
    ::testing::Values(AddRemove{"Change", "/arpchange", HostAction::Install, UILevel::Full, ""},
                      AddRemove{"Repair", "/ARPREPAIR", HostAction::Repair, UILevel::Basic, "omus"},
                      AddRemove{"Remove", "-arpremove", HostAction::Remove, UILevel::Basic, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::vector<std::string> words;
    // Matched as a part of the reason, so the rest of the wording may change without breaking a
    // row.
    const char* culprit;  // what the reason must name
};

void PrintTo(const Refused& value, std::ostream* out) { *out << value.name; }

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, EndsWith1639AndNamesTheFault) {
    const Result<HostOptions> parsed = ParseCommandLine(Words(GetParam().words));
    // Must stop on an accepted command line, because there is no error to read from it.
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
                      Refused{"TwoPackages", {"/i", "a.msi", "-I", "b.msi"}, "more than one action"},
                      Refused{"InstallAndRemove", {"/i", "a.msi", "/x", "a.msi"}, "more than one action"},
                      Refused{"RemoveAndRepair", {"/x", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", "/f", "a.msi"},
                              "more than one action"},
                      Refused{"UnknownSwitch", {"/i", "a.msi", "/qz"}, "/qz"},
                      // Modifiers msiexec does not document: with full or reduced UI, "!" or "-" without
                      // basic, "+" with "-", a modifier twice or without its level.
                      Refused{"FullWithEndBox", {"/i", "a.msi", "/qf+"}, "/qf+"},
                      Refused{"ReducedNoCancel", {"/i", "a.msi", "/qr!"}, "/qr!"},
                      Refused{"NoneNoCancel", {"/i", "a.msi", "/qn!"}, "/qn!"},
                      Refused{"NoneProgressOnly", {"/i", "a.msi", "/qn-"}, "/qn-"},
                      Refused{"EndBoxAndProgressOnly", {"/i", "a.msi", "/qb+-"}, "/qb+-"},
                      Refused{"ModifierTwice", {"/i", "a.msi", "/qb!!"}, "/qb!!"},
                      Refused{"ModifierWithoutLevel", {"/i", "a.msi", "/q+"}, "/q+"},
                      // Add/Remove Programs' buttons act on an installed product, at their own level.
                      Refused{"AddRemoveOnAPackage", {"/arpremove", "a.msi"}, "take a product code: a.msi"},
                      Refused{"AddRemoveWithoutProduct", {"/arpchange"}, "/arpchange needs a product code"},
                      Refused{"AddRemoveWithALevel", {"/arprepair", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", "/qn"},
                              "set their own UI level"},
                      Refused{"AddRemoveAndAnotherAction",
                              {"/arpremove", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", "/i", "a.msi"},
                              "more than one action"},
                      Refused{"RemoveWithoutArgument", {"/x"}, "/x"},
                      Refused{"RemoveBeforeASwitch", {"/x", "/qn"}, "/x"},
                      Refused{"RepairWithoutArgument", {"/fomus"}, "/f"},
                      Refused{"RepairUnknownLetter", {"/fz", "a.msi"}, "/fz"},
                      Refused{"RepairUnknownLetterAmongKnown", {"/fomusx", "a.msi"}, "/fomusx"},
                      Refused{"ProductCodeTooShort", {"/x", "{12345678-9ABC-DEF0-1234-56789ABCDEF}"}, "not a product code"},
                      Refused{"ProductCodeNotHex", {"/i", "{1234567G-9ABC-DEF0-1234-56789ABCDEF0}"}, "not a product code"},
                      Refused{"ProductCodeWithoutDashes", {"/f", "{123456789ABCDEF0123456789ABCDEF0}"}, "not a product code"},
                      Refused{"ProductCodeUnclosed", {"/x", "{12345678-9ABC-DEF0-1234-56789ABCDEF0"}, "not a product code"},
                      Refused{"LogWithoutPath", {"/i", "a.msi", "/l"}, "/l"},
                      Refused{"LogWithAnUnknownModeLetter", {"/i", "a.msi", "/lz", "run.log"}, "/lz"},
                      Refused{"StrayWord", {"/i", "a.msi", "extra"}, "extra"},
                      // A Unix path where no switch takes it is told as a path out of place.
                      Refused{"StrayUnixPath", {"/tmp/a.msi"}, "a path goes after the switch that takes it"},
                      Refused{"UnixPathAfterASwitchWithoutValue", {"/i", "a.msi", "/qn", "/tmp/b.msi"},
                              "unexpected argument /tmp/b.msi"},
                      // A known switch after one that takes a value is still a missing value.
                      Refused{"LogBeforeASwitch", {"/i", "a.msi", "/l", "/qn"}, "/l needs"},
                      Refused{"PropertyWithoutName", {"/i", "a.msi", "=value"}, "=value"},
                      Refused{"PropertyNameWithDash", {"/i", "a.msi", "MY-PROP=1"}, "MY-PROP=1"},
                      Refused{"PropertyNameStartingWithADigit", {"/i", "a.msi", "1ST=1"}, "1ST=1"},
                      // The installation's process's switch is read only by that process, and only first.
                      Refused{"InstallationProcessSwitchIsNoUserSwitch",
                              {"/i", "a.msi", "/installation-process-of-client:pid=1;process=2;log=0;clock=0"},
                              "unknown or unsupported switch /installation-process-of-client"},
                      // Words are read in order: a fault before "/?" is still a fault.
                      Refused{"FaultBeforeUsage", {"/bogus", "/?"}, "/bogus"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers only the properties that follow from the action. Those typed by the user stay in the
// parsed options, which is why REMOVE=F1 beside "/i" still gives an empty list.
TEST(CommandLine, EachActionSetsItsPropertiesBeforeTheCommandLines) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Reads the parsed result without checking it, so it may only be given command lines that are
    // accepted.
    const auto properties = [](const std::vector<std::string>& words) {
        Pairs narrow;
        for (const auto& [name, value] : ActionProperties(*ParseCommandLine(Words(words))))
            narrow.emplace_back(Narrow(name), Narrow(value));
        return narrow;
    };
    EXPECT_EQ(properties({"/i", "a.msi", "REMOVE=F1"}), Pairs{});
    EXPECT_EQ(properties({"/x", "a.msi"}), (Pairs{{"REMOVE", "ALL"}}));
    // A bare "/f" has no letters of its own and gets the default mode "omus".
    EXPECT_EQ(properties({"/f", "a.msi"}), (Pairs{{"REINSTALL", "ALL"}, {"REINSTALLMODE", "omus"}}));
    // The letters are lowered but not sorted: "/fVA" gives "va", not "av".
    EXPECT_EQ(properties({"/fVA", "a.msi"}), (Pairs{{"REINSTALL", "ALL"}, {"REINSTALLMODE", "va"}}));
}

// Reading ends at the usage switch, so the unknown "/bogus" and the stray word after it are not
// faults, and a package named before it does not turn the result into an installation. A fault
// that comes earlier still wins, as FaultBeforeUsage in the refused table shows.
TEST(CommandLine, UsageSwitchShowsTheUsageWhateverFollows) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"/?"}, {"/h"}, {"-H"}, {"/?", "/bogus", "stray"}, {"/i", "a.msi", "/?"}}) {
        const Result<HostOptions> parsed = ParseCommandLine(Words(words));
        ASSERT_TRUE(parsed) << words[0];
        EXPECT_EQ(parsed->action, HostAction::ShowUsage) << words[0];
    }
}

TEST(CommandLine, TwoProcessesUnlessOneProcessIsAskedFor) {
    for (const auto& [words, layout] : std::vector<std::pair<std::vector<std::string>, ProcessLayout>>{
             {{"/i", "a.msi"}, ProcessLayout::TwoProcesses},
             {{"/x", "a.msi", "/qn", "/l", "run.log"}, ProcessLayout::TwoProcesses},
             {{"/i", "a.msi", "/oneprocess"}, ProcessLayout::OneProcess},
             {{"-ONEPROCESS", "/f", "a.msi"}, ProcessLayout::OneProcess}}) {
        const Result<HostOptions> parsed = ParseCommandLine(Words(words));
        ASSERT_TRUE(parsed) << words.back();
        EXPECT_EQ(parsed->layout, layout) << words.back();
    }
}

TEST(CommandLine, UsageNamesEverySwitchAndExitCode) {
    const WideText usage = UsageText();
    for (const char* part : {"/i <package.msi>", "/i {ProductCode}", "/x", "/f[letters]", "p o e d c a u m s v",
                             "/qf", "/qr", "/qb", "/qn", "/l <logfile>", "/oneprocess", "for comparison only",
                             "PROPERTY=VALUE", "/?", "0 done", "1602", "1603", "1605", "1619", "1620", "1622", "1638",
                             "1639", "3010"})
        EXPECT_TRUE(Mentions(usage, part)) << part;
    // The installation's process's switch is the host's own.
    EXPECT_FALSE(Mentions(usage, "installation-process"));
}

}  // namespace
