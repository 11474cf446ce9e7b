// What the UI phase hands to the execution: the features' chosen states as
// the installer's lists, the UI's and the command line's properties merged,
// an elevated installation's filter, and the line the log shows.

#include "host/HandOff.h"
#include "host/HostText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;
using namespace hosttest;
using proxy::Widen;

namespace {

// One letter for each state keeps the tables to a line per case: {"Main", A, L} is a feature that
// is absent and is to be installed locally.
constexpr FeatureState U = FeatureState::Unknown, A = FeatureState::Absent, L = FeatureState::Local,
                       S = FeatureState::Source, V = FeatureState::Advertised;

// The state before the run comes first, then the one asked for. Both have the same type, so a
// swapped pair compiles and turns an installation into a removal.
struct FeatureRow {
    const char* name;
    FeatureState installed, action;
};

// Keeps the rows' order, which the expected lists rely on: Main before Extra gives "Main,Extra".
std::vector<FeatureChoice> Features(const std::vector<FeatureRow>& rows) {
    std::vector<FeatureChoice> features;
    for (const auto& row : rows) features.push_back({Widen(row.name), row.installed, row.action});
    return features;
}

// Puts a bare property list into an otherwise default HandOff, so the list cases are compared as
// the same text that the log shows.
std::string Line(const PropertyList& properties) {
    HandOff handOff;
    handOff.properties = properties;
    return Narrow(HandOffLine(handOff));
}

struct ListCase {
    const char* name;
    std::vector<FeatureRow> features;
    const char* line;  // the lists as the hand-off line shows them
};

// GoogleTest finds this overload by the argument's type and names a failing case with it; without
// it the parameter would be printed as raw bytes.
void PrintTo(const ListCase& value, std::ostream* out) { *out << value.name; }

class FeatureListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(FeatureListTable, ChosenStatesBecomeTheInstallersLists) {
    EXPECT_EQ(Line(FeatureLists(Features(GetParam().features))), GetParam().line);
}

// A feature enters a list only when its action differs from its installed state, and Unknown as
// the action asks for no change. REMOVE becomes ALL when no installed feature stays and none is
// added: Main and Path both go to Absent, and Never was not there to keep. Adding Other makes it
// REMOVE="Main" instead, since ALL would cover Other too. Tools, already local, still goes into
// ADDSOURCE because its kind of installation changes.
INSTANTIATE_TEST_SUITE_P(
    HandOff, FeatureListTable,
    ::testing::Values(
        ListCase{"first install, one feature left off", {{"Main", A, L}, {"Extra", A, L}, {"Desktop", A, A}},
                 "Switching to server: ADDLOCAL=\"Main,Extra\""},
        ListCase{"change switches one off and one on", {{"Main", L, U}, {"Path", L, A}, {"Desktop", A, L}},
                 "Switching to server: ADDLOCAL=\"Desktop\" REMOVE=\"Path\""},
        ListCase{"every installed feature off", {{"Main", L, A}, {"Path", S, A}, {"Never", A, A}},
                 "Switching to server: REMOVE=\"ALL\""},
        ListCase{"every installed feature off but one added", {{"Main", L, A}, {"Other", A, L}},
                 "Switching to server: ADDLOCAL=\"Other\" REMOVE=\"Main\""},
        ListCase{"run from source and advertised", {{"Main", A, S}, {"Docs", A, V}, {"Tools", L, S}},
                 "Switching to server: ADDSOURCE=\"Main,Tools\" ADVERTISE=\"Docs\""},
        ListCase{"nothing chosen: a repair's states or a maintenance left alone", {{"Main", L, L}, {"Docs", L, U}},
                 "Switching to server:"},
        ListCase{"a first install with every feature switched off installs nothing",
                 {{"Main", A, A}, {"Docs", U, A}}, "Switching to server: REMOVE=\"ALL\""},
        ListCase{"absent of a feature never installed removes nothing", {{"Main", A, L}, {"Docs", A, A}},
                 "Switching to server: ADDLOCAL=\"Main\""},
        ListCase{"no feature states (the session was not costed)", {}, "Switching to server:"}));

struct HandOffCase {
    const char* name;
    // The command line's properties; the next field holds those the UI phase changed.
    PropertyList given;
    PropertyList changed;
    std::vector<FeatureRow> features;
    // True for an elevated installation, which takes only some of the properties; the names in
    // secure are let through as well.
    bool restricted;
    std::vector<const char*> secure;
    const char* line;
    // Names the filter is expected to drop, the command line's before the UI's.
    std::vector<const char*> leftOut;
};

void PrintTo(const HandOffCase& value, std::ostream* out) { *out << value.name; }

class HandOffTable : public ::testing::TestWithParam<HandOffCase> {};

TEST_P(HandOffTable, WhatTheExecutionTakes) {
    const HandOffCase& c = GetParam();
    // Filled by position, so a new member of HandOffInput in the middle would shift these values.
    // The three empty ones are set by name where a case needs them.
    HandOffInput input{c.given, c.changed, Features(c.features), c.restricted, {}, {}, {}};
    for (const char* name : c.secure) input.secureCustomProperties.push_back(Widen(name));
    const HandOff handOff = MakeHandOff(input);
    EXPECT_EQ(Narrow(HandOffLine(handOff)), c.line);
    std::vector<std::string> leftOut;
    for (const auto& name : handOff.leftOut) leftOut.push_back(Narrow(name));
    // Converted to strings first, because comparing const char* elements would compare addresses
    // and not text.
    EXPECT_EQ(leftOut, std::vector<std::string>(c.leftOut.begin(), c.leftOut.end()));
}

// Keeps the pairs in the order written, which the expected line depends on.
PropertyList P(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    PropertyList list;
    for (const auto& [name, value] : pairs) list.emplace_back(Widen(name), Widen(value));
    return list;
}

// A changed value takes over the place of the one it replaces, so COLOR="blue" stays ahead of
// TARGETDIR. A REMOVE, REINSTALL or ADDLOCAL already present stops the lists from being derived:
// in the repair case Main going from Local to Absent would otherwise add REMOVE="ALL". In the
// elevated case INSTALLFOLDER passes because it is listed as secure, TARGETDIR, OriginalDatabase
// and USERNAME pass without being listed, and the derived ADDLOCAL is kept too.
INSTANTIATE_TEST_SUITE_P(
    HandOff, HandOffTable,
    ::testing::Values(
        HandOffCase{"the command line first, then the UI's changes, then the lists",
                    P({{"TARGETDIR", "C:\\T\\"}}), P({{"INSTALLFOLDER", "D:\\App\\"}}),
                    {{"Main", A, L}}, false, {},
                    "Switching to server: TARGETDIR=\"C:\\T\\\" INSTALLFOLDER=\"D:\\App\\\" ADDLOCAL=\"Main\"", {}},
        HandOffCase{"the UI's value replaces the command line's", P({{"COLOR", "red"}, {"TARGETDIR", "C:\\T\\"}}),
                    P({{"COLOR", "blue"}}), {}, false, {},
                    "Switching to server: COLOR=\"blue\" TARGETDIR=\"C:\\T\\\"", {}},
        HandOffCase{"the UI's REMOVE=ALL wins over its feature states", {}, P({{"REMOVE", "ALL"}}),
                    {{"Main", L, L}, {"Docs", L, U}}, false, {}, "Switching to server: REMOVE=\"ALL\"", {}},
        HandOffCase{"a repair: REINSTALL given, no lists derived", P({{"REINSTALL", "ALL"}, {"REINSTALLMODE", "omus"}}),
                    {}, {{"Main", L, A}}, false, {},
                    "Switching to server: REINSTALL=\"ALL\" REINSTALLMODE=\"omus\"", {}},
        HandOffCase{"the UI's ADDLOCAL alone, not mixed with a derived REMOVE", {}, P({{"ADDLOCAL", "Desktop"}}),
                    {{"Main", L, A}, {"Desktop", A, L}}, false, {}, "Switching to server: ADDLOCAL=\"Desktop\"", {}},
        HandOffCase{"an elevated installation keeps restricted and secure ones only",
                    P({{"TARGETDIR", "C:\\T\\"}, {"OriginalDatabase", "C:\\p.msi"}, {"CMDLINE", "1"}}),
                    P({{"INSTALLFOLDER", "D:\\App\\"}, {"COLOR", "blue"}, {"USERNAME", "Ann"}}), {{"Main", A, L}},
                    true, {"INSTALLFOLDER"},
                    "Switching to server: TARGETDIR=\"C:\\T\\\" OriginalDatabase=\"C:\\p.msi\" "
                    "INSTALLFOLDER=\"D:\\App\\\" USERNAME=\"Ann\" "
                    "ADDLOCAL=\"Main\"",
                    {"CMDLINE", "COLOR"}},
        HandOffCase{"nothing changed, nothing given", {}, {}, {}, false, {}, "Switching to server:", {}}));

// Six letters become ten asterisks, so the line does not give away the value's length.
TEST(HandOffLineText, AHiddenPropertysValueShowsAsAsterisks) {
    HandOffInput input;
    input.changed = P({{"PASSWORD", "secret"}, {"USERNAME", "Ann"}});
    input.hiddenProperties = {Widen("PASSWORD")};
    EXPECT_EQ(Narrow(HandOffLine(MakeHandOff(input))),
              "Switching to server: PASSWORD=\"**********\" USERNAME=\"Ann\"");
}

TEST(HandOffNames, PublicNamesHaveNoLowerCaseLetter) {
    for (const char* name : {"INSTALLFOLDER", "MY_PROP2", "A.B"}) EXPECT_TRUE(IsPublicPropertyName(Widen(name))) << name;
    // The empty name has no lower-case letter either, yet it does not count as public.
    for (const char* name : {"InstallFolder", "ProgramFilesFolder", "x", ""})
        EXPECT_FALSE(IsPublicPropertyName(Widen(name))) << name;
}

TEST(HandOffNames, SecureCustomPropertiesSplitOnSemicolons) {
    // Covers spaces around a name and an empty entry between two semicolons: the spaces are
    // trimmed and the empty entry is dropped.
    const proxy::WideTextList names = SplitNames(Widen(" NEWERFOUND;INSTALLFOLDER ;;OLDER "));
    std::vector<std::string> narrow;
    for (const auto& name : names) narrow.push_back(Narrow(name));
    EXPECT_EQ(narrow, (std::vector<std::string>{"NEWERFOUND", "INSTALLFOLDER", "OLDER"}));
    // An empty value gives no names at all, not one empty name.
    EXPECT_TRUE(SplitNames(Widen("")).empty());
}

}  // namespace
