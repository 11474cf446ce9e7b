// The path the sample wizard offers first, from the installation's
// properties, and the Upgrade table's properties sorted by what they find.

#include "Activation.h"

#include <gtest/gtest.h>

namespace {

using wizard::ActivationFacts;
using wizard::Path;

// The case names give the order of the facts: the installed mark, REMOVE, REINSTALL, then the text
// of the found upgrade properties. The installed mark is weighed first. With it set, ALL in
// REMOVE, in whatever case, beats ALL in REINSTALL, and the other rows come out as Maintenance,
// even with the fourth text filled. Without it REMOVE and REINSTALL change nothing, and a product
// code in the fourth text decides between Upgrade and Install.
TEST(Activation, TheFirstPathFollowsTheProperties) {
    struct Case {
        const char* name;
        ActivationFacts facts;
        Path path;
    };
    // The facts are filled by position. A field put in the middle of ActivationFacts would shift
    // these texts into the wrong members, and the compiler need not object, since the values are
    // all strings.
    const Case cases[] = {
        {"nothing installed, nothing found", {}, Path::Install},
        {"an older version found", {L"", L"", L"", L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD898}"}, Path::Upgrade},
        {"installed", {L"1", L"", L"", L""}, Path::Maintenance},
        {"installed, REMOVE=ALL", {L"1", L"ALL", L"", L""}, Path::Remove},
        {"installed, REMOVE=all in any case", {L"1", L"aLl", L"", L""}, Path::Remove},
        // REMOVE of some features is a change the command line made: the user still chooses.
        {"installed, REMOVE of one feature", {L"1", L"Guides", L"", L""}, Path::Maintenance},
        {"installed, REMOVE=ALLX", {L"1", L"ALLX", L"", L""}, Path::Maintenance},
        {"installed, REINSTALL=ALL", {L"1", L"", L"ALL", L""}, Path::Repair},
        {"installed, removal wins over repair", {L"1", L"ALL", L"ALL", L""}, Path::Remove},
        // Removing or repairing what is not installed is no maintenance: the package installs.
        {"not installed, REMOVE=ALL", {L"", L"ALL", L"", L""}, Path::Install},
        {"not installed, REINSTALL=ALL", {L"", L"", L"ALL", L""}, Path::Install},
        {"installed and an older version found", {L"1", L"", L"", L"{X}"}, Path::Maintenance},
        // What the installer writes: each replaced property's value and ';'.
        {"a default value from the Property table", {L"", L"", L"", L"0;"}, Path::Install},
        {"two properties, one of them a default value", {L"", L"", L"", L"0;{C2DA9768-1811-4CDE-AD1F-4F803F5DD898};"},
         Path::Upgrade},
        {"two products found in one property", {L"", L"", L"", L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD898};"
                                                               L"{0F5E2B7A-0000-4A1B-9C3D-AABBCCDDEEFF};"}, Path::Upgrade},
        {"empty values", {L"", L"", L"", L";;"}, Path::Install},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ does not end the loop, so one run reports each failing row, and the trace puts
        // the row's name beside it.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path, wizard::FirstPath(c.facts));
    }
}

// The value is split at ';' and an item counts only if the whole of it is a braced code of
// 8-4-4-4-12 hexadecimal digits. "0;{C2DA...}" splits into "0", which is dropped, and the code,
// which is kept. Items are not trimmed, so a leading space already disqualifies one.
TEST(Activation, OnlyProductCodesNameFoundProducts) {
    struct Case {
        const char* name;
        const wchar_t* value;
        std::vector<std::wstring> products;
    };
    // The second code stays in lower case in the expected result: codes come back as written, in
    // the order found, and a caller that compares them must allow for case itself.
    const std::wstring a = L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD898}", b = L"{0f5e2b7a-0000-4a1b-9c3d-aabbccddeeff}";
    const Case cases[] = {
        {"nothing", L"", {}},
        {"a default value", L"0", {}},
        {"a word", L"yes", {}},
        {"one product code", L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD898}", {a}},
        {"in lower case", L"{0f5e2b7a-0000-4a1b-9c3d-aabbccddeeff}", {b}},
        {"two, separated by ';'", L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD898};{0f5e2b7a-0000-4a1b-9c3d-aabbccddeeff}",
         {a, b}},
        {"a trailing ';' and an empty item", L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD898};;", {a}},
        {"without braces", L"C2DA9768-1811-4CDE-AD1F-4F803F5DD898", {}},
        {"a digit short", L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD89}", {}},
        {"a digit too many", L"{C2DA9768-1811-4CDE-AD1F-4F803F5DD8980}", {}},
        {"not hexadecimal", L"{G2DA9768-1811-4CDE-AD1F-4F803F5DD898}", {}},
        {"a dash out of place", L"{C2DA976-81811-4CDE-AD1F-4F803F5DD898}", {}},
        {"space around it", L" {C2DA9768-1811-4CDE-AD1F-4F803F5DD898}", {}},
        {"a default value beside a product code", L"0;{C2DA9768-1811-4CDE-AD1F-4F803F5DD898}", {a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.products, wizard::FoundProducts(c.value));
    }
}

// The three flags stand for change, repair and removal, in that order.
TEST(Activation, OnlyAChoiceLeftAloneIsTakenWithoutAsking) {
    struct Case {
        const char* name;
        wizard::MaintenanceChoices choices;
        // Empty both when several choices are left and when none is, so a caller cannot tell these
        // two apart from the result.
        std::optional<Path> only;
    };
    const Case cases[] = {
        {"all three", {true, true, true}, std::nullopt},
        {"no change (ARPNOMODIFY)", {false, true, true}, std::nullopt},
        {"no repair (ARPNOREPAIR)", {true, false, true}, std::nullopt},
        {"no removal (ARPNOREMOVE)", {true, true, false}, std::nullopt},
        {"only change", {true, false, false}, Path::Change},
        {"only repair", {false, true, false}, Path::Repair},
        {"only removal", {false, false, true}, Path::Remove},
        {"none", {false, false, false}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.only, wizard::OnlyChoice(c.choices));
    }
}

// Each row is a property name and its attributes as decimal text. Bit 2 means only detect: 258 is
// 256 + 2, so it is detected, while 768 is 512 + 256, without that bit, so it is replaced. Rows
// lacking a name or attributes are left out.
TEST(Activation, UpgradeRowsThatOnlyDetectAreNotReplaced) {
    // What wixl's MajorUpgrade writes, with a row of no property and a short row.
    const wizard::UpgradeProperties properties = wizard::ReadUpgradeRows({
        {L"WIX_UPGRADE_DETECTED", L"1"},
        {L"WIX_DOWNGRADE_DETECTED", L"2"},
        {L"OLDER_DETECTED", L"258"},  // only detect, among other bits
        {L"OLDER_REPLACED", L"768"},  // inclusive bounds, removed
        {L"DETECTED_ONLY", L"3"},     // migrate features, but only detected
        {L"", L"1"},
        {L"SHORT"},
    });
    // Names are expected in row order. The extra parentheses keep the commas of the braced list
    // from being read as separate macro arguments.
    EXPECT_EQ((std::vector<std::wstring>{L"WIX_UPGRADE_DETECTED", L"OLDER_REPLACED"}), properties.replaced);
    // DETECTED_ONLY has 3, which is 2 + 1: bit 2 puts it here, and its bit 1 does not bring it
    // into the migrated list.
    EXPECT_EQ((std::vector<std::wstring>{L"WIX_DOWNGRADE_DETECTED", L"OLDER_DETECTED", L"DETECTED_ONLY"}),
              properties.detected);
    // Bit 1 migrates the features of a product replaced; one only detected migrates nothing.
    EXPECT_EQ((std::vector<std::wstring>{L"WIX_UPGRADE_DETECTED"}), properties.migrated);
}

}  // namespace
