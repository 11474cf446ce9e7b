// The rows of an MsiEmbeddedUI table made a plan: exactly one row is the UI
// DLL, every file name is acceptable and no two rows share a file; anything
// else is refused with a reason that names the row at fault.

#include "host/HostText.h"
#include "package/EmbeddedUIPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace package;
using namespace hosttest;
using proxy::Widen;

namespace {

// Rows named Row1, Row2, ... with these file names and attributes.
std::vector<EmbeddedUIRow> Rows(const std::vector<std::pair<std::string, int>>& files) {
    std::vector<EmbeddedUIRow> rows;
    for (const auto& [fileName, attributes] : files)
        rows.push_back({Widen("Row" + std::to_string(rows.size() + 1)), Widen(fileName), attributes, std::nullopt});
    return rows;
}

TEST(EmbeddedUIPlan, TheOneDllRowIsFoundAndEveryRowKeptInOrder) {
    for (const int dllAttributes : {1, 3}) {
        const TableResult<EmbeddedUIPlan> plan =
            CheckEmbeddedUIRows(Rows({{"strings.txt", 0}, {"UI.dll", dllAttributes}, {"banner.bmp", 2}}));
        ASSERT_TRUE(plan) << Narrow(plan.error().reason);
        EXPECT_EQ(Narrow(plan->Dll().fileName), "UI.dll");
        ASSERT_EQ(plan->rows.size(), 3u);
        EXPECT_EQ(Narrow(plan->rows[0].key), "Row1");
        EXPECT_EQ(Narrow(plan->rows[2].fileName), "banner.bmp");
    }
}

struct RefusedRows {
    const char* name;
    std::vector<std::pair<std::string, int>> files;
    std::vector<const char*> mentions;  // what the reason must name
};

void PrintTo(const RefusedRows& value, std::ostream* out) { *out << value.name; }

class RefusedEmbeddedUIRows : public ::testing::TestWithParam<RefusedRows> {};

TEST_P(RefusedEmbeddedUIRows, RefusedWithTheirReason) {
    const TableResult<EmbeddedUIPlan> plan = CheckEmbeddedUIRows(Rows(GetParam().files));
    ASSERT_FALSE(plan);
    for (const char* part : GetParam().mentions)
        EXPECT_TRUE(Mentions(plan.error().reason, part)) << part << ": " << Narrow(plan.error().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedEmbeddedUIRows,
    ::testing::Values(
        RefusedRows{"NoRowAtAll", {}, {"0 rows"}},
        RefusedRows{"NoDllRow", {{"Resource.txt", 0}, {"banner.bmp", 2}}, {"0 rows"}},
        RefusedRows{"TwoDllRows", {{"One.dll", 1}, {"Two.dll", 3}}, {"2 rows"}},
        RefusedRows{"SameFileTwiceInOtherCase", {{"UI.dll", 1}, {"ui.DLL", 0}}, {"row Row2", "ui.DLL", "another row"}},
        RefusedRows{"BadNameInAResourceRow", {{"UI.dll", 1}, {"..", 0}}, {"row Row2", "\"..\""}},
        // The names are checked before the DLL rows are counted: the worse fault is told.
        RefusedRows{"BadNameAndNoDllRow", {{"sub\\x.txt", 0}}, {"row Row1", "path separator"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The packaging tool's check lists every refusal; the host is refused for the first of them.
TEST(EmbeddedUIPlan, EveryRefusalIsListedInRowOrderAndTheFirstIsTheHostsReason) {
    const std::vector<EmbeddedUIRow> rows = Rows({{"sub\\x.txt", 0}, {"a.txt", 0}, {"A.TXT", 0}, {"CON.txt", 0}});
    const std::vector<RowRefusal> refusals = EmbeddedUIRowRefusals(rows);
    ASSERT_EQ(refusals.size(), 4u);
    EXPECT_TRUE(Mentions(refusals[0].error.reason, "row Row1")) << Narrow(refusals[0].error.reason);
    EXPECT_TRUE(Mentions(refusals[1].error.reason, "row Row3")) << Narrow(refusals[1].error.reason);
    EXPECT_TRUE(Mentions(refusals[2].error.reason, "row Row4")) << Narrow(refusals[2].error.reason);
    EXPECT_TRUE(Mentions(refusals[3].error.reason, "0 rows")) << Narrow(refusals[3].error.reason);
    EXPECT_EQ(refusals[0].kind, RowRefusal::Kind::FileName);
    EXPECT_EQ(refusals[1].kind, RowRefusal::Kind::SharedFileName);
    EXPECT_EQ(refusals[2].kind, RowRefusal::Kind::FileName);
    EXPECT_EQ(refusals[3].kind, RowRefusal::Kind::DllRowCount);
    const TableResult<EmbeddedUIPlan> plan = CheckEmbeddedUIRows(rows);
    ASSERT_FALSE(plan);
    EXPECT_EQ(Narrow(plan.error().reason), Narrow(refusals[0].error.reason));
    EXPECT_TRUE(EmbeddedUIRowRefusals(Rows({{"UI.dll", 3}, {"CorvelUI.exe", 0}})).empty());
}

}  // namespace
