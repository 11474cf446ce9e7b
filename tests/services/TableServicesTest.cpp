/*
 * Runs the table services against databases of small packages built for each test and compares
 * their answers with literal expectations. Each test opens a package, takes its active database
 * and calls one service, often over a list of cases. Failed queries are expected to give the same
 * empty answer as queries that find nothing. Several cases put quotes or backticks into names and
 * values to show that such input stays data and does not become part of the query.
 */
#include "services/TableServices.h"

#include "common/MsiHandleHolder.h"
#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;
using proxy::UniqueMsiHandle;

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

// Every test scopes its handles; what is left at the end leaked.
class TableServicesTest : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone, so the holders have already closed their handles
    // and the count must be 0.
    void TearDown() override { EXPECT_EQ(0u, MsiCloseAllHandles()); }
};

// A null-terminated pointer array over names, as the request server hands it on.
class NameArray {
public:
    // The pointers are taken only once the strings sit in their final place in names_. Neither
    // vector may change afterwards, and a copy of the object would still point into the strings of
    // its source.
    explicit NameArray(std::vector<std::wstring> names) : names_(std::move(names)) {
        for (const auto& name : names_) pointers_.push_back(name.c_str());
        pointers_.push_back(nullptr);
    }
    // Valid as long as this object lives, so callers keep it in a named variable across the call.
    const wchar_t* const* get() const { return pointers_.data(); }

private:
    std::vector<std::wstring> names_;
    std::vector<const wchar_t*> pointers_;
};

// Also true for a folder, which the missing-folder test relies on.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(TableServicesTest, SelectRowsAnswersTheRequestedColumnsInRequestOrder) {
    Package package = PackageBuilder()
                          .Table(L"T", {{L"A", L"CHAR(10) NOT NULL"}, {L"B", L"SHORT"}, {L"Data", L"OBJECT"}}, {L"A"})
                          .Row({std::wstring(L"x"), 5, Bytes{1, 2}})
                          .Row({std::wstring(L"y"), Null{}, Bytes{3}})
                          .Open();
    // Declared after the package so that the database handle closes before the package does.
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const struct {
        const wchar_t* what;
        MSIHANDLE database;
        std::wstring table;
        std::vector<std::wstring> columns;
        // An empty list asks for no ordering; the cases that use it expect at most one row.
        std::vector<std::wstring> order;
        std::wstring condition;
        Rows rows;
    } cases[] = {
        {L"integer and text, null as empty", database.get(), L"T", {L"B", L"A"}, {L"A"}, L"",
         {{L"5", L"x"}, {L"", L"y"}}},
        {L"stream column", database.get(), L"T", {L"A", L"Data"}, {L"A"}, L"",
         {{L"x", L"{Binary Data}"}, {L"y", L"{Binary Data}"}}},
        {L"the program's own condition", database.get(), L"T", {L"A"}, {}, L"`B` = 5", {{L"x"}}},
        {L"a condition with a quoted text", database.get(), L"T", {L"B"}, {}, L"`A` = 'y'", {{L""}}},
        {L"a column twice", database.get(), L"T", {L"A", L"A"}, {L"A"}, L"", {{L"x", L"x"}, {L"y", L"y"}}},
        {L"empty column list", database.get(), L"T", {}, {L"A"}, L"", {}},
        {L"unknown column", database.get(), L"T", {L"A", L"C"}, {}, L"", {}},
        {L"backtick in a column", database.get(), L"T", {L"A`,`B"}, {}, L"", {}},
        {L"unknown table", database.get(), L"U", {L"A"}, {}, L"", {}},
        {L"rejected condition", database.get(), L"T", {L"A"}, {}, L"`C` = 1", {}},
        {L"no database", 0, L"T", {L"A"}, {}, L"", {}},
    };
    for (const auto& c : cases) {
        // A column name is one identifier: pasted between backticks, A`,`B would become two valid
        // columns and return rows, yet the case expects none.
        const NameArray columns(c.columns), order(c.order);
        // Rows come back as texts in the requested column order, so B before A gives 5, x. An
        // unknown name, a refused condition, an empty column list and a zero database all give no
        // rows.
        EXPECT_EQ(c.rows, proxy::SelectRows(c.database, c.table, columns.get(), order.get(), c.condition)) << c.what;
    }
}

// The entry called other has 20 bytes and would fit most of the limits used below, so only the
// condition keeps it out.
PackageBuilder TwoStreams() {
    PackageBuilder builder;
    builder.Binary(L"ten", PatternBytes(10)).Binary(L"five", PatternBytes(5000)).Binary(L"other", PatternBytes(20));
    return builder;
}

// The conditions used here set no order, so the files are sorted before they are compared by
// position.
std::vector<proxy::ExtractedFile> SortedByName(std::vector<proxy::ExtractedFile> files) {
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

TEST_F(TableServicesTest, ExtractBinariesWritesAndListsTheStreamsWithinTheLimit) {
    Package package = TwoStreams().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    // Picks both candidates, which leaves the choice between them to the size limit.
    const std::wstring condition = L"`Name` = 'ten' OR `Name` = 'five'";
    const struct {
        // The limit is inclusive: the 5000-byte entry is written at 5000 but not at 4999, and the
        // 10-byte entry is dropped at 9.
        std::uint32_t limit;
        std::vector<std::wstring> written;  // sorted by name
    } cases[] = {
        {4096, {L"ten"}},
        {4999, {L"ten"}},
        {5000, {L"five", L"ten"}},
        {9, {}},
    };
    for (const auto& c : cases) {
        // A new folder for each limit, so that a file written in an earlier round cannot satisfy
        // or break the checks of this one.
        TempFolder temp;
        // Path() ends in a backslash; it is cut off because the expected paths join folder and
        // name with one of their own.
        const std::wstring folder = temp.Path().substr(0, temp.Path().size() - 1);
        const auto files = SortedByName(proxy::ExtractBinaries(database.get(), folder, c.limit, condition));
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(c.written.size(), files.size()) << c.limit;
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(c.written[i], files[i].name) << c.limit;
            EXPECT_EQ(folder + L"\\" + c.written[i], files[i].path) << c.limit;
            EXPECT_EQ(1, files[i].flag) << c.limit << L" " << files[i].name;
            // Compares the content too, so a truncated or padded file fails even though its name
            // and flag are right.
            EXPECT_EQ(PatternBytes(c.written[i] == L"ten" ? 10 : 5000), ReadFileBytes(files[i].path)) << c.limit;
        }
        // Entries over the limit are left out of the answer and must leave no file behind either.
        for (const wchar_t* absent : {L"other", L"five", L"ten"}) {
            if (std::find(c.written.begin(), c.written.end(), absent) == c.written.end()) {
                EXPECT_FALSE(FileExists(temp.Path() + absent)) << c.limit << L" " << absent;
            }
        }
    }
}

TEST_F(TableServicesTest, ExtractBinariesIntoAMissingFolderListsEveryEntryAsNotWritten) {
    Package package = TwoStreams().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    TempFolder temp;
    // The parent exists but this folder is not created, so no file can be opened in it.
    const std::wstring folder = temp.Path() + L"missing";
    const auto files = SortedByName(proxy::ExtractBinaries(database.get(), folder, 5000, L"`Name` <> 'other'"));
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(L"five", files[0].name);
    EXPECT_EQ(L"ten", files[1].name);
    for (const auto& file : files) {
        EXPECT_EQ(folder + L"\\" + file.name, file.path);
        // Flag 0 marks an entry that was selected and small enough but could not be written. That
        // differs from an entry over the limit, which is not listed.
        EXPECT_EQ(0, file.flag) << file.name;
    }
    // The service must not create the folder on its own.
    EXPECT_FALSE(FileExists(folder));
}

TEST_F(TableServicesTest, ExtractBinariesAnswersNothingWhenTheQueryFails) {
    Package package = TwoStreams().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    TempFolder temp;
    EXPECT_TRUE(proxy::ExtractBinaries(0, temp.Path(), 5000, L"").empty());
    // The Binary table has no Size column, so the condition makes the query fail.
    EXPECT_TRUE(proxy::ExtractBinaries(database.get(), temp.Path(), 5000, L"`Size` > 1").empty());
}

TEST_F(TableServicesTest, LookupValueMatchesTheKeyExactlyAndRefusesAQuotedKeyColumn) {
    Package package = PackageBuilder()
                          .Table(L"Keys", {{L"K", L"CHAR(20) NOT NULL"}, {L"V", L"CHAR(20)"}, {L"N", L"SHORT"}, {L"G", L"CHAR(5)"}}, {L"K"})
                          .Row({std::wstring(L"O'Brien"), std::wstring(L"apostrophe"), 1, std::wstring(L"g")})
                          .Row({std::wstring(L"OBrien"), std::wstring(L"plain"), 2, std::wstring(L"g")})
                          .Row({std::wstring(L"O%"), std::wstring(L"percent"), 3, std::wstring(L"h")})
                          .Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const struct {
        const wchar_t* what;
        // An empty answer stands for no match and for a failed query alike.
        std::wstring keyColumn, table, valueColumn, keyValue, answer;
    } cases[] = {
        {L"apostrophe in the key", L"K", L"Keys", L"V", L"O'Brien", L"apostrophe"},
        {L"plain key", L"K", L"Keys", L"V", L"OBrien", L"plain"},
        {L"integer value column", L"K", L"Keys", L"N", L"OBrien", L"2"},
        {L"the last of several matching rows", L"G", L"Keys", L"V", L"g", L"plain"},
        {L"no wildcards", L"K", L"Keys", L"V", L"O", L""},
        {L"a percent sign is a character", L"K", L"Keys", L"V", L"O%", L"percent"},
        {L"a quote cannot end the value", L"K", L"Keys", L"V", L"x' OR `K` = 'OBrien", L""},
        {L"missing value column", L"K", L"Keys", L"W", L"OBrien", L""},
        {L"unknown table", L"K", L"Nothing", L"V", L"OBrien", L""},
        {L"unknown key column", L"Q", L"Keys", L"V", L"OBrien", L""},
        // Pasted into the query, these names would select the OBrien row.
        {L"backtick in the key column", L"K` = 'OBrien' OR `K", L"Keys", L"V", L"nobody", L""},
        {L"key column is one identifier", L"K = 'OBrien' OR K", L"Keys", L"V", L"nobody", L""},
    };
    // Two rows have g in column G, apostrophe first and plain second, and the answer is plain: a
    // later match replaces an earlier one. The key nobody is in no row, so any text returned for
    // it could come only from a key column name that was read as a condition.
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, proxy::LookupValue(database.get(), c.keyColumn, c.table, c.valueColumn, c.keyValue))
            << c.what;
    EXPECT_EQ(L"", proxy::LookupValue(0, L"K", L"Keys", L"V", L"OBrien"));
}

// Row b has a null Value but is still counted, because the key column cannot be null.
TEST_F(TableServicesTest, CountRowsCountsByTheFirstKey) {
    Package package = PackageBuilder()
                          .Table(L"Three", {{L"Name", L"CHAR(10) NOT NULL"}, {L"Value", L"SHORT"}}, {L"Name"})
                          .Row({std::wstring(L"a"), 1})
                          .Row({std::wstring(L"b"), Null{}})
                          .Row({std::wstring(L"c"), 3})
                          .Table(L"None", {{L"Name", L"CHAR(10) NOT NULL"}}, {L"Name"})
                          .Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const struct {
        MSIHANDLE database;
        std::wstring table;
        // Zero also stands for a missing table, a refused name and a zero database, so it does not
        // prove that the table exists.
        std::int64_t count;
    } cases[] = {
        {database.get(), L"Three", 3},
        {database.get(), L"None", 0},
        {database.get(), L"Missing", 0},
        {database.get(), L"Thr`ee", 0},
        {0, L"Three", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.count, proxy::CountRows(c.database, c.table)) << c.table;
}

// The placeholders [1] and [ProductName] must come back as stored. The number 32767 is the largest
// a SHORT column holds, while 1604 and -1 have no row.
TEST_F(TableServicesTest, GetErrorMessageAnswersTheRowsUnresolvedMessage) {
    Package package = PackageBuilder()
                          .Table(L"Error", {{L"Error", L"SHORT NOT NULL"}, {L"Message", L"LONGCHAR LOCALIZABLE"}},
                                 {L"Error"})
                          .Row({1603, std::wstring(L"[1] failed in [ProductName]")})
                          .Row({32767, std::wstring(L"largest")})
                          .Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const struct {
        MSIHANDLE database;
        std::int32_t number;
        std::wstring message;
    } cases[] = {
        {database.get(), 1603, L"[1] failed in [ProductName]"},
        {database.get(), 32767, L"largest"},
        {database.get(), 1604, L""},
        {database.get(), -1, L""},
        {0, 1603, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.message, proxy::GetErrorMessage(c.database, c.number)) << c.number;
}

}  // namespace
