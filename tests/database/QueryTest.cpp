/*
 * Checks how statements with bound values are opened and run on a real installer database, and how
 * record fields and primary keys are read back. The query tests share one small table, pass a
 * statement to OpenAndExecute and look at its result as well as at the view handle it hands back.
 * Locals go away in reverse order: view, database, package. That must be finished when a test body
 * ends, because the fixture then counts the handles still open.
 */
#include "database/Query.h"

#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

using namespace testsupport;
using proxy::UniqueMsiHandle;

namespace {

// Every test scopes its handles; what is left at the end leaked.
class QueryTest : public ::testing::Test {
protected:
    // MsiCloseAllHandles returns how many handles it had to close, so anything but 0 is a leak. It
    // runs after the test body's locals are gone; a handle kept in a fixture member would still be
    // open here and be counted.
    void TearDown() override { EXPECT_EQ(0u, MsiCloseAllHandles()); }
};

// Name is the primary key, which makes a second OBrien row impossible. The ages differ, so a list
// of ages tells which rows a query matched.
PackageBuilder People() {
    PackageBuilder builder;
    builder.Table(L"People", {{L"Name", L"CHAR(40) NOT NULL"}, {L"Age", L"SHORT"}}, {L"Name"})
        .Row({std::wstring(L"O'Brien"), 40})
        .Row({std::wstring(L"OBrien"), 41})
        .Row({std::wstring(L"O%"), 42});
    return builder;
}

std::vector<int> FetchIntegers(MSIHANDLE view) {
    std::vector<int> values;
    for (;;) {
        // The holder is new on each pass, so a record is closed before the next one is fetched.
        // Any status but success ends the loop: a failed fetch looks like the end of the rows.
        UniqueMsiHandle record;
        if (MsiViewFetch(view, record.put()) != ERROR_SUCCESS) break;
        values.push_back(MsiRecordGetInteger(record.get(), 1));
    }
    return values;
}

TEST_F(QueryTest, BoundValuesMatchExactlyAndNeverBecomeQueryText) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    // O finds nothing and O% finds only age 42, so the comparison takes neither a prefix nor a
    // wildcard. The text full of quotes is compared as a plain name and finds no row.
    const struct {
        std::vector<std::wstring> values;
        const wchar_t* query;
        std::vector<int> ages;
    } cases[] = {
        {{L"O'Brien"}, L"SELECT `Age` FROM `People` WHERE `Name` = ?", {40}},
        {{L"OBrien"}, L"SELECT `Age` FROM `People` WHERE `Name` = ?", {41}},
        {{L"O"}, L"SELECT `Age` FROM `People` WHERE `Name` = ?", {}},
        {{L"' OR '1' = '1"}, L"SELECT `Age` FROM `People` WHERE `Name` = ?", {}},
        {{L"O%"}, L"SELECT `Age` FROM `People` WHERE `Name` = ?", {42}},
        // Several values bind in order.
        {{L"O%", L"O'Brien"}, L"SELECT `Age` FROM `People` WHERE `Name` = ? OR `Name` = ? ORDER BY `Age`", {40, 42}},
        {{}, L"SELECT `Age` FROM `People` ORDER BY `Age`", {40, 41, 42}},
    };
    for (const auto& c : cases) {
        UniqueMsiHandle view;
        ASSERT_TRUE(proxy::OpenAndExecute(database.get(), c.query, c.values, view)) << c.query;
        EXPECT_EQ(c.ages, FetchIntegers(view.get())) << c.query << " with " << c.values.size() << " values";
    }
}

TEST_F(QueryTest, ARejectedQueryOpensNoView) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    // The last two rows pass no handle at all and a handle of the wrong kind, a package where a
    // database is expected.
    const struct {
        MSIHANDLE database;
        const wchar_t* query;
    } cases[] = {
        {database.get(), L"SELECT `Age` FROM `Nobody`"},
        {database.get(), L"SELECT `Height` FROM `People`"},
        {database.get(), L"SELECT FROM WHERE"},
        {0, L"SELECT `Age` FROM `People`"},
        {package.Handle(), L"SELECT `Age` FROM `People`"},
    };
    for (const auto& c : cases) {
        UniqueMsiHandle view;
        EXPECT_FALSE(proxy::OpenAndExecute(c.database, c.query, {}, view)) << c.query;
        EXPECT_EQ(0u, view.get()) << c.query;
    }
}

TEST_F(QueryTest, AFailedExecuteLeavesTheViewToTheCaller) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    UniqueMsiHandle view;
    // The key exists already, so the insert opens but does not execute.
    EXPECT_FALSE(proxy::OpenAndExecute(database.get(), L"INSERT INTO `People` (`Name`, `Age`) VALUES (?, 1)",
                                       {L"OBrien"}, view));
    // The view is set although the call returned false, so the return value alone does not tell a
    // caller whether there is something to close. Here the holder closes it.
    EXPECT_NE(0u, view.get());
}

TEST_F(QueryTest, ReadRecordStringReadsWholeFieldsWithAStatus) {
    UniqueMsiHandle record(MsiCreateRecord(3));
    const std::wstring longText(5000, L'x');
    MsiRecordSetStringW(record.get(), 0, L"[1] is [2]");
    MsiRecordSetStringW(record.get(), 1, longText.c_str());
    MsiRecordSetStringW(record.get(), 2, L"short");
    // Field 0 holds the format template and comes back unexpanded. A null handle gives
    // E_INVALIDARG, an unknown one 0x80070006, the HRESULT form of ERROR_INVALID_HANDLE; both
    // leave the text as it was.
    const struct {
        MSIHANDLE record;
        UINT field;
        HRESULT status;
        std::wstring text;  // what the text holds afterwards; it starts as "before"
    } cases[] = {
        {record.get(), 0, S_OK, L"[1] is [2]"},
        {record.get(), 1, S_OK, longText},
        {record.get(), 2, S_OK, L"short"},
        {0, 1, E_INVALIDARG, L"before"},
        {0xDEAD, 1, static_cast<HRESULT>(0x80070006), L"before"},
    };
    for (const auto& c : cases) {
        std::wstring text = L"before";
        EXPECT_EQ(c.status, proxy::ReadRecordString(c.record, c.field, text)) << c.record << L":" << c.field;
        EXPECT_EQ(c.text, text) << c.record << L":" << c.field;
    }
}

// The key list names Second before First, the reverse of the column order, so taking the first
// column would give the wrong answer. An unknown table and a null database both yield an empty
// string.
TEST_F(QueryTest, FirstPrimaryKeyIsTheFirstKeyColumnNotTheFirstColumn) {
    Package package = PackageBuilder()
                          .Table(L"Pair", {{L"First", L"CHAR(10) NOT NULL"}, {L"Second", L"CHAR(10) NOT NULL"}},
                                 {L"Second", L"First"})
                          .Row({std::wstring(L"a"), std::wstring(L"b")})
                          .Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    EXPECT_EQ(L"Second", proxy::FirstPrimaryKey(database.get(), L"Pair"));
    EXPECT_EQ(L"Property", proxy::FirstPrimaryKey(database.get(), L"Property"));
    EXPECT_EQ(L"", proxy::FirstPrimaryKey(database.get(), L"Nothing"));
    EXPECT_EQ(L"", proxy::FirstPrimaryKey(0, L"Pair"));
}

}  // namespace
