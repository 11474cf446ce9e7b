// What the wizard may show, from the installer's report of the preparation it
// asked for: each capability needs its actions run with success or skipped.

#include "PreparedFacts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using uikit::PreparedAction;
using Outcome = PreparedAction::Outcome;

// Reports of installer actions go through ReadPreparedFacts, and the four flags and the log text
// it returns are compared. Ran, Skipped and Refused make one entry each, All makes a fully
// successful report, and AllBut swaps one entry of it, so that a case differs from success in a
// single action. The flags stand apart from each other: a failed costing action clears costed and
// leaves the rest. A result other than 0, a refusal or a missing entry counts as not done.
PreparedAction Ran(const wchar_t* name, std::uint32_t result = 0) { return {name, Outcome::Ran, result}; }
PreparedAction Skipped(const wchar_t* name) { return {name, Outcome::Skipped, 0}; }
PreparedAction Refused(const wchar_t* name) { return {name, Outcome::Refused, 0}; }

std::vector<PreparedAction> All() {
    return {Ran(L"FindRelatedProducts"), Ran(L"AppSearch"),    Ran(L"CCPSearch"),           Ran(L"CostInitialize"),
            Ran(L"FileCost"),            Ran(L"CostFinalize"), Ran(L"MigrateFeatureStates")};
}

// The entry is found by name and replaced in place, which keeps the report's order. A name that
// All does not hold changes nothing, so a misspelt one would leave the case testing the full
// success.
std::vector<PreparedAction> AllBut(PreparedAction replaced) {
    std::vector<PreparedAction> report = All();
    for (PreparedAction& action : report)
        if (action.name == replaced.name) action = replaced;
    return report;
}

TEST(PreparedFacts, EachCapabilityNeedsItsActionsDone) {
    struct Case {
        const char* name;
        std::vector<PreparedAction> report;
        bool costed, relatedFound, searched, migrated;
        // The text lists the entries in report order, also those such as Format that no flag
        // depends on. A null pointer leaves it unchecked.
        const wchar_t* text;
    };
    // The last case also shows that searched needs both searches: CCPSearch is skipped, which
    // counts as done, yet the failed AppSearch keeps the flag false.
    const Case cases[] = {
        {"all seven ran", All(), true, true, true, true,
         L"FindRelatedProducts=0 AppSearch=0 CCPSearch=0 CostInitialize=0 FileCost=0 CostFinalize=0 MigrateFeatureStates=0"},
        {"an installer that does not prepare reports nothing", {}, false, false, false, false, L"nothing"},
        {"costing done before: skipped counts", AllBut(Skipped(L"CostFinalize")), true, true, true, true, nullptr},
        {"a costing action that failed", AllBut(Ran(L"FileCost", 1603)), false, true, true, true, nullptr},
        {"a refused costing action", AllBut(Refused(L"CostInitialize")), false, true, true, true, nullptr},
        {"FindRelatedProducts failed", AllBut(Ran(L"FindRelatedProducts", 1627)), true, false, true, true, nullptr},
        {"CCPSearch refused", AllBut(Refused(L"CCPSearch")), true, true, false, true, nullptr},
        {"only costing asked", {Ran(L"CostInitialize"), Ran(L"FileCost"), Ran(L"CostFinalize")}, true, false, false, false,
         L"CostInitialize=0 FileCost=0 CostFinalize=0"},
        {"costing without CostFinalize", {Ran(L"CostInitialize"), Ran(L"FileCost")}, false, false, false, false, nullptr},
        // What Wine 8's installer answers for MigrateFeatureStates (ERROR_FUNCTION_NOT_CALLED), also under msiexec.
        {"MigrateFeatureStates not called", AllBut(Ran(L"MigrateFeatureStates", 1626)), true, true, true, false, nullptr},
        {"outcomes as the log shows them", {Ran(L"AppSearch", 1603), Skipped(L"CCPSearch"), Refused(L"Format")},
         false, false, false, false, L"AppSearch=1603 CCPSearch=skipped Format=refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wizard::PreparedFacts facts = wizard::ReadPreparedFacts(c.report);
        EXPECT_EQ(c.costed, facts.costed);
        EXPECT_EQ(c.relatedFound, facts.relatedFound);
        EXPECT_EQ(c.searched, facts.searched);
        EXPECT_EQ(c.migrated, facts.migrated);
        if (c.text) {
            EXPECT_EQ(c.text, facts.text);
        }
    }
}

}  // namespace
