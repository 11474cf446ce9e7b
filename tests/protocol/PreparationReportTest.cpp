/*
 * Compares the text form of a preparation report with its entries in both directions. One table
 * serves the writer and the parser, so the two cannot drift apart, and malformed texts must give
 * no report at all rather than a partial one. The last test covers which names count as
 * preparation actions.
 */
#include "protocol/PreparationReport.h"

#include "protocol/TestBytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using wire::PreparedEntry;
using testsupport::W;
using Outcome = PreparedEntry::Outcome;
using Entries = std::vector<PreparedEntry>;

TEST(PreparationReport, ReadsWhatTheProxyWrites) {
    struct Case {
        std::string name;
        proxy::WideText text;
        Entries entries;
    };
    // A name may itself hold an equals sign: a=b=refused comes back as the name a=b, so the
    // outcome is what follows the last one.
    const std::vector<Case> cases{
        {"nothing ran", W(""), {}},
        {"one success", W("CostFinalize=0"), {{W("CostFinalize"), Outcome::Ran, 0}}},
        {"each outcome",
         W("AppSearch=1603;FileCost=skipped;Format=refused"),
         {{W("AppSearch"), Outcome::Ran, 1603}, {W("FileCost"), Outcome::Skipped, 0},
          {W("Format"), Outcome::Refused, 0}}},
        {"the largest result", W("A=4294967295"), {{W("A"), Outcome::Ran, 4294967295u}}},
        {"a refused name holding =", W("a=b=refused"), {{W("a=b"), Outcome::Refused, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wire::PreparationReportText(c.entries), c.text);
        EXPECT_EQ(wire::ParsePreparationReport(c.text), std::optional<Entries>(c.entries));
    }
}

TEST(PreparationReport, RefusesTextThatIsNoReport) {
    // 4294967296 is one more than the largest result accepted above. Empty entries are refused at
    // either end and in the middle, although a wholly empty text is a valid report.
    for (const char* text : {"CostFinalize", "=0", "A=", "A=-1", "A=4294967296", "A=12345678901", "A=0x10", "A=Skipped",
                             "A=0;", ";A=0", "A=0;;B=0", "A=0 "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(wire::ParsePreparationReport(W(text)), std::nullopt);
    }
}

TEST(PreparationReport, TheSetIsExactlyTheSevenActionsByTheirExactNames) {
    for (const std::string_view action : wire::kPreparationActions)
        EXPECT_TRUE(wire::IsPreparationAction(W(std::string(action)))) << action;
    for (const char* name : {"costfinalize", "CostFinalize ", "InstallFiles", "Format", "", "CostFinalizeX"})
        EXPECT_FALSE(wire::IsPreparationAction(W(name))) << name;
}

}  // namespace
