/*
 * Reads tables of real installer packages and compares column names, cell texts and extracted
 * stream files with what the packages were built from. A test builds and opens a package, then
 * gives a reader either the active database's handle or, through OnInstallation, the
 * installation's own. Handles have to be closed before the fixture's TearDown counts what is still
 * open, so a reader that must go earlier gets a block of its own. Streams pass through a sink,
 * which names the target folder and hears of each file tried and whether it is whole. The last
 * test works on TableRows alone, without the installer.
 */
#include "database/MsiTableReader.h"

#include "database/BinaryField.h"
#include "database/Query.h"
#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace testsupport;
using proxy::MsiTableReader;
using proxy::TableRows;
using proxy::UniqueMsiHandle;

namespace {

// Every test scopes its handles; what is left at the end leaked.
class TableReaderTest : public ::testing::Test {
protected:
    // MsiCloseAllHandles returns the number of handles it had to close. googletest calls TearDown
    // after the test body's locals are gone, so a handle counted here has no owner left, and
    // closing it keeps one test's leak out of the next test's count.
    void TearDown() override { EXPECT_EQ(0u, MsiCloseAllHandles()); }
};

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder without its closing backslash, as a caller names it.
std::wstring Bare(const std::wstring& folder) { return folder.substr(0, folder.size() - 1); }

struct RecordingSink : proxy::StreamSink {
    struct Call {
        std::wstring name;
        std::wstring path;
        bool whole;
        std::size_t bytesOnDisk;  // the file as it was when the sink heard of it
    };
    explicit RecordingSink(std::wstring folderPath) : folder(std::move(folderPath)) {}
    std::wstring Folder() const override { return folder; }
    void Extracted(const std::wstring& name, const std::wstring& path, bool whole) override {
        // The file is read during the call and not after the test, so a sink told too early would
        // record a short size.
        calls.push_back({name, path, whole, ReadFileBytes(path).size()});
    }
    // Returns the first report under that name, or null when the sink never heard of it. The
    // pointer goes into calls and holds only until another report is added.
    const Call* Find(const std::wstring& name) const {
        for (const auto& call : calls)
            if (call.name == name) return &call;
        return nullptr;
    }
    std::wstring folder;
    std::vector<Call> calls;
};

// The tables hold three rows, one row and none. "O'Brien" is there for its apostrophe, which would
// end a quoted text in a query, and the ages allow a condition to split the rows.
PackageBuilder People() {
    PackageBuilder builder;
    builder.Table(L"People", {{L"Name", L"CHAR(40) NOT NULL"}, {L"Age", L"SHORT"}}, {L"Name"})
        .Row({std::wstring(L"Ann"), 30})
        .Row({std::wstring(L"Bob"), 40})
        .Row({std::wstring(L"O'Brien"), 50})
        .Table(L"Pair", {{L"First", L"CHAR(10) NOT NULL"}, {L"Second", L"SHORT"}}, {L"First"})
        .Row({std::wstring(L"p"), 1})
        .Table(L"Empty", {{L"Key", L"CHAR(10) NOT NULL"}, {L"Value", L"SHORT"}}, {L"Key"});
    return builder;
}

// Streams around the limit of 1000 bytes, an empty one, and one of three pieces.
PackageBuilder Streams() {
    PackageBuilder builder;
    builder.Binary(L"at", PatternBytes(1000))
        .Binary(L"over", PatternBytes(1001))
        .Binary(L"zero", Bytes{})
        .Binary(L"big", PatternBytes(120000));
    return builder;
}

bool Succeeds(MSIHANDLE database, const wchar_t* sql) {
    UniqueMsiHandle view;
    return MsiDatabaseOpenViewW(database, sql, view.put()) == ERROR_SUCCESS &&
           MsiViewExecute(view.get(), 0) == ERROR_SUCCESS;
}

// Temporary columns: a named text one, an integer one and a nameless text
// one, and a value in the text one. True when the installer itself then
// reports them.
bool AddTemporaryColumns(MSIHANDLE database) {
    // Each statement's view is closed when Succeeds returns, so it is HOLD that keeps the
    // temporary columns in the table. The first failure stops the chain, and true means that all
    // five statements went through, the UPDATE on two of the new columns included.
    return Succeeds(database, L"ALTER TABLE `Cells` HOLD") &&
           Succeeds(database, L"ALTER TABLE `Cells` ADD `Temp` CHAR(20) TEMPORARY HOLD") &&
           Succeeds(database, L"ALTER TABLE `Cells` ADD `TempNumber` SHORT TEMPORARY HOLD") &&
           Succeeds(database, L"ALTER TABLE `Cells` ADD `` CHAR(20) TEMPORARY HOLD") &&
           Succeeds(database, L"UPDATE `Cells` SET `Temp` = 'tmp', `TempNumber` = 7 WHERE `Key` = 'a'");
}

TEST_F(TableReaderTest, CellTextsFollowTheColumnTypes) {
    const std::wstring longName(300, L'q');
    PackageBuilder builder;
    builder
        .Table(L"Cells",
               {{L"Key", L"CHAR(72) NOT NULL"},
                {L"Text", L"CHAR(72)"},
                {L"Local", L"CHAR(72) LOCALIZABLE"},
                {L"Number", L"SHORT"},
                {L"Big", L"LONG"},
                {L"Data", L"OBJECT"},
                {longName, L"CHAR(10)"}},
               {L"Key"})
        .Row({std::wstring(L"a"), std::wstring(L"text"), std::wstring(L"loc"), -5, 100000, Bytes{1, 2, 3},
              std::wstring(L"long")})
        .Row({std::wstring(L"b"), Null{}, Null{}, Null{}, Null{}, Null{}, Null{}});
    // Wine's msi keeps a table's reference count in memory it never
    // initialises, and now and then loses temporary columns it has just added
    // (the UPDATE then finds no such column). That is the platform, not the
    // reader: the package is made again, so its heap differs, until the
    // installer keeps them.
    std::unique_ptr<Package> package;
    // Declared after the package so that the database handle is closed first at the end. The loop
    // keeps the same order by resetting the database before it replaces the package.
    UniqueMsiHandle database;
    bool added = false;
    for (int attempt = 0; attempt < 10 && !added; ++attempt) {
        database.reset();
        package = std::make_unique<Package>(builder.Open());
        database.reset(MsiGetActiveDatabase(package->Handle()));
        added = AddTemporaryColumns(database.get());
    }
    ASSERT_TRUE(added) << "the installer kept no temporary column in ten packages";

    // No column list means every column, the temporary ones included. Ordering by Key puts row a
    // before row b, which the comparison below relies on.
    const TableRows read = MsiTableReader(database.get()).ReadTable(L"Cells", std::nullopt, {L"Key"});
    const std::vector<std::wstring> names = {L"Key",  L"Text", L"Local", L"Number",     L"Big",
                                             L"Data", longName, L"Temp", L"TempNumber", L""};
    EXPECT_EQ(names, read.columns);
    // Temporary integers and nameless temporary texts fill no cell.
    const std::vector<std::vector<std::wstring>> rows = {
        {L"a", L"text", L"loc", L"-5", L"100000", L"{Binary Data}", L"long", L"tmp", L"", L""},
        {L"b", L"", L"", L"", L"", L"{Binary Data}", L"", L"", L"", L""},
    };
    // Stored integers come as decimal text and nulls as empty text. The Data column is the
    // exception: it reads {Binary Data} in row b too, where the field is null, so the text does
    // not tell whether there is a stream.
    EXPECT_EQ(rows, read.rows);
}

TEST_F(TableReaderTest, ColumnsOrderConditionAndValuesShapeTheRead) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const MsiTableReader reader(database.get());

    TableRows read = reader.ReadTable(L"People", std::vector<std::wstring>{L"Age"}, {L"Age"}, L"`Age` > 35");
    EXPECT_EQ(std::vector<std::wstring>{L"Age"}, read.columns);
    EXPECT_EQ((std::vector<std::vector<std::wstring>>{{L"40"}, {L"50"}}), read.rows);

    // A column may be asked for twice and then fills two cells of each row, in the order of the
    // request: Ann gives 30, Ann, 30.
    read = reader.ReadTable(L"People", std::vector<std::wstring>{L"Age", L"Name", L"Age"}, {L"Name"});
    ASSERT_EQ(3u, read.rows.size());
    EXPECT_EQ((std::vector<std::wstring>{L"30", L"Ann", L"30"}), read.rows[0]);

    // The value goes in for the question mark as a parameter, so its apostrophe needs no quoting.
    read = reader.ReadTable(L"People", std::nullopt, {}, L"`Name` = ?", {L"O'Brien"});
    ASSERT_EQ(1u, read.rows.size());
    EXPECT_EQ(L"50", read.Cell(read.rows[0], L"Age"));
    EXPECT_EQ(L"", read.Cell(read.rows[0], L"Height"));
}

TEST_F(TableReaderTest, ATableWithoutRowsReadsNoRowsButKnowsItsColumns) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const TableRows read = MsiTableReader(database.get()).ReadTable(L"Empty");
    EXPECT_TRUE(read.rows.empty());
    // The column names tell an empty table from a failed read, which leaves columns empty as well
    // as rows.
    EXPECT_EQ((std::vector<std::wstring>{L"Key", L"Value"}), read.columns);
}

TEST_F(TableReaderTest, AFailedQueryReadsNothingAndTheNextReadStartsAfresh) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    using Columns = std::optional<std::vector<std::wstring>>;
    // Names stand between backticks in a query, so a backtick within one could change the query
    // itself. The second table name would close its own quotes and add a WHERE condition on Age.
    // Such names have to fail just like unknown ones.
    const struct {
        const wchar_t* what;
        std::wstring table;
        Columns columns;
        std::vector<std::wstring> order;
        std::wstring condition;
    } cases[] = {
        {L"unknown table", L"Nobody", std::nullopt, {}, L""},
        {L"backtick in table", L"People` WHERE `Age` > `0", std::nullopt, {}, L""},
        {L"unknown column", L"People", Columns{{L"Height"}}, {}, L""},
        {L"backtick in column", L"People", Columns{{L"Name`,`Age"}}, {}, L""},
        {L"backtick in order", L"People", std::nullopt, {L"Age`"}, L""},
        {L"empty column list", L"People", Columns{std::vector<std::wstring>{}}, {}, L""},
        {L"unknown order column", L"People", std::nullopt, {L"Height"}, L""},
        {L"rejected condition", L"People", std::nullopt, {}, L"`Height` = 1"},
        {L"broken condition", L"People", std::nullopt, {}, L"= ="},
    };
    const MsiTableReader reader(database.get());
    for (const auto& c : cases) {
        // A read that works comes before each failing one, so rows or columns left over from it
        // would show up in the failed result.
        ASSERT_EQ(1u, reader.ReadTable(L"Pair").rows.size()) << c.what;
        const TableRows read = reader.ReadTable(c.table, c.columns, c.order, c.condition);
        EXPECT_TRUE(read.rows.empty()) << c.what;
        EXPECT_TRUE(read.columns.empty()) << c.what;
    }
    EXPECT_EQ(3u, reader.ReadTable(L"People").rows.size());
}

TEST_F(TableReaderTest, ReadsOnOneReaderLeaveNoViewBehind) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    UniqueMsiHandle bystander;
    {
        const MsiTableReader reader(database.get());
        ASSERT_EQ(3u, reader.ReadTable(L"People").rows.size());
        const TableRows read = reader.ReadTable(L"Pair");
        EXPECT_EQ((std::vector<std::vector<std::wstring>>{{L"p", L"1"}}), read.rows);
        EXPECT_EQ((std::vector<std::wstring>{L"First", L"Second"}), read.columns);
        // A handle made now takes a number the reader freed; the reader must
        // not close that number again when it goes.
        bystander.reset(MsiCreateRecord(4));
    }
    // The count is 4 only while the record is open; a closed handle would give 0xFFFFFFFF.
    EXPECT_EQ(4u, MsiRecordGetFieldCount(bystander.get()));
}

TEST_F(TableReaderTest, AReaderOnADatabaseHandleLeavesItOpen) {
    Package package = People().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    {
        const MsiTableReader lent(database.get());
        EXPECT_EQ(3u, lent.ReadTable(L"People").rows.size());
    }
    EXPECT_NE(MSIDBSTATE_ERROR, MsiGetDatabaseState(database.get()));
    EXPECT_EQ(3u, MsiTableReader(database.get()).ReadTable(L"People").rows.size());
}

TEST_F(TableReaderTest, AReaderOnAnInstallationReadsItsActiveDatabase) {
    // TearDown finds that the database it opened was closed with it.
    Package package = People().Open();
    // OnInstallation takes the installation's handle and gets the database itself. The test opens
    // no database handle, so one found open at the end could only be the reader's.
    const MsiTableReader reader = MsiTableReader::OnInstallation(package.Handle());
    EXPECT_EQ(3u, reader.ReadTable(L"People").rows.size());
    EXPECT_EQ(1u, reader.ReadTable(L"Pair").rows.size());
}

TEST_F(TableReaderTest, AReaderWithoutADatabaseReadsNothing) {
    UniqueMsiHandle record(MsiCreateRecord(1));
    // No handle, a handle of the wrong kind and a number that is no open handle. The record is
    // looked at again afterwards because a reader that closed what it was given would have closed
    // it.
    for (MSIHANDLE handle : {MSIHANDLE{0}, record.get(), MSIHANDLE{0xDEAD}}) {
        EXPECT_TRUE(MsiTableReader(handle).ReadTable(L"Property").rows.empty()) << handle;
        EXPECT_TRUE(MsiTableReader::OnInstallation(handle).ReadTable(L"Property").rows.empty()) << handle;
    }
    EXPECT_EQ(1u, MsiRecordGetFieldCount(record.get()));
}

TEST_F(TableReaderTest, BinaryReadWritesTheStreamsWithinTheLimitAndKeepsEveryRow) {
    struct Written {
        const wchar_t* name;
        std::size_t size;
    };
    struct Case {
        const char* name;
        bool folderMissing;
        DWORD limit;
        const wchar_t* condition;
        std::size_t rows;
        std::vector<Written> whole;           // the streams the sink hears of as whole
        std::vector<const wchar_t*> broken;   // the streams it hears of as not whole
        std::vector<const wchar_t*> skipped;  // streams over the limit: no file, nothing heard
    };
    const Case cases[] = {
        // The folder holds a longer "at" than the stream: it is replaced, not overwritten in place.
        {"up to the limit, an empty stream included", false, 1000, L"", 4, {{L"at", 1000}, {L"zero", 0}}, {},
         {L"over", L"big"}},
        {"a large stream of several pieces under its condition", false, 120000, L"`Name` = 'big'", 1,
         {{L"big", 120000}}, {}, {}},
        {"into a missing folder", true, 5000, L"", 4, {}, {L"at", L"over", L"zero"}, {L"big"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Package package = Streams().Open();
        UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
        TempFolder folder;
        WriteFileBytes(folder.Path() + L"at", Bytes(5000, 0xEE));
        // The folder is named without a closing backslash; the reader has to add one, as the
        // expected path below shows.
        const std::wstring target = c.folderMissing ? folder.Path() + L"missing" : Bare(folder.Path());

        RecordingSink sink(target);
        const TableRows read = MsiTableReader(database.get()).ReadBinaryTable(sink, c.limit, c.condition);
        // The limit decides which streams become files, not which rows are read: "over" and "big"
        // are skipped at 1000 bytes, and all four rows still come back.
        ASSERT_EQ(c.rows, read.rows.size());
        for (const auto& row : read.rows)
            EXPECT_EQ(L"{Binary Data}", read.Cell(row, L"Data")) << read.Cell(row, L"Name");

        EXPECT_EQ(c.whole.size() + c.broken.size(), sink.calls.size());
        for (const Written& w : c.whole) {
            const RecordingSink::Call* call = sink.Find(w.name);
            ASSERT_NE(nullptr, call) << w.name;
            EXPECT_EQ(target + L"\\" + w.name, call->path);
            EXPECT_TRUE(call->whole) << w.name;
            EXPECT_EQ(w.size, call->bytesOnDisk) << w.name << ": the file was whole when the sink heard of it";
            EXPECT_EQ(PatternBytes(w.size), ReadFileBytes(call->path)) << w.name;
        }
        for (const wchar_t* name : c.broken) {
            const RecordingSink::Call* call = sink.Find(name);
            ASSERT_NE(nullptr, call) << name;
            EXPECT_FALSE(call->whole) << name;
            // A stream that could not be written is reported with its path, but nothing may be
            // left under that path.
            EXPECT_FALSE(FileExists(call->path)) << name;
        }
        // Skipped is not broken: in the missing folder "at", "over" and "zero" are tried and
        // reported as failed, while "big", 120000 bytes against a limit of 5000, is not reported
        // at all.
        for (const wchar_t* name : c.skipped) {
            EXPECT_EQ(nullptr, sink.Find(name)) << name;
            EXPECT_FALSE(FileExists(target + L"\\" + name)) << name;
        }
    }
}

TEST_F(TableReaderTest, ASinkThatThrowsLeavesNoHandleOpen) {
    struct ThrowingSink : proxy::StreamSink {
        std::wstring folder;
        std::wstring Folder() const override { return folder; }
        // Thrown in the middle of the read, so closing the handles that the read itself opened
        // depends on the unwinding.
        void Extracted(const std::wstring&, const std::wstring&, bool) override { throw std::runtime_error("full"); }
    };
    Package package = Streams().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    TempFolder folder;
    ThrowingSink sink;
    sink.folder = Bare(folder.Path());
    {
        const MsiTableReader reader = MsiTableReader::OnInstallation(package.Handle());
        EXPECT_THROW((void)reader.ReadBinaryTable(sink, 5000), std::runtime_error);
    }
    // The handles the reader held are gone; TearDown finds only none left.
}

TEST_F(TableReaderTest, WriteBinaryFieldTellsWhetherTheWholeStreamWasWritten) {
    Package package = Streams().Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    TempFolder folder;
    UniqueMsiHandle view, record;
    ASSERT_TRUE(proxy::OpenAndExecute(database.get(), L"SELECT `Data` FROM `Binary` WHERE `Name` = ?", {L"big"}, view));
    ASSERT_EQ(ERROR_SUCCESS, MsiViewFetch(view.get(), record.put()));

    // The failure must not use up the stream: the next call takes the same record and still has to
    // get all 120000 bytes.
    EXPECT_FALSE(proxy::WriteBinaryField(record.get(), 1, folder.Path() + L"missing\\big"));
    const std::wstring path = folder.Path() + L"big";
    EXPECT_TRUE(proxy::WriteBinaryField(record.get(), 1, path));
    EXPECT_EQ(PatternBytes(120000), ReadFileBytes(path));

    // Once read, the stream may not be there to read again; the answer must
    // then say so rather than vouch for what the file holds.
    const std::wstring again = folder.Path() + L"again";
    const bool whole = proxy::WriteBinaryField(record.get(), 1, again);
    EXPECT_EQ(whole, ReadFileBytes(again) == PatternBytes(120000));

    // A stream of which a part was read before: the rest reaches the file, and
    // the answer says that it is not the whole stream.
    UniqueMsiHandle freshView, fresh;
    ASSERT_TRUE(
        proxy::OpenAndExecute(database.get(), L"SELECT `Data` FROM `Binary` WHERE `Name` = ?", {L"big"}, freshView));
    ASSERT_EQ(ERROR_SUCCESS, MsiViewFetch(freshView.get(), fresh.put()));
    char start[100];
    DWORD size = sizeof start;
    // Reading a stream moves on in it, so these 100 bytes are gone for the next reader of the
    // record and 119900 remain.
    ASSERT_EQ(ERROR_SUCCESS, MsiRecordReadStream(fresh.get(), 1, start, &size));
    ASSERT_EQ(sizeof start, size);
    const std::wstring rest = folder.Path() + L"rest";
    EXPECT_FALSE(proxy::WriteBinaryField(fresh.get(), 1, rest));
    const Bytes all = PatternBytes(120000);
    EXPECT_EQ(Bytes(all.begin() + 100, all.end()), ReadFileBytes(rest));

    EXPECT_FALSE(proxy::WriteBinaryField(0, 1, folder.Path() + L"none"));
    // The SELECT has a single column, so the record has no field 2. Like the null record above,
    // this gives false.
    EXPECT_FALSE(proxy::WriteBinaryField(record.get(), 2, folder.Path() + L"beyond"));
}

TEST_F(TableReaderTest, ErrorMessageIsTheUnresolvedMessageOfTheRow) {
    Package package = PackageBuilder()
                          .Table(L"Error", {{L"Error", L"SHORT NOT NULL"}, {L"Message", L"LONGCHAR LOCALIZABLE"}},
                                 {L"Error"})
                          .Row({1603, std::wstring(L"[1] failed in [ProductName]")})
                          .Row({2, std::wstring(L"two")})
                          .Open();
    UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const MsiTableReader reader(database.get());
    EXPECT_EQ(L"[1] failed in [ProductName]", reader.ErrorMessage(1603));
    EXPECT_EQ(L"two", reader.ErrorMessage(2));
    EXPECT_EQ(L"", reader.ErrorMessage(9999));

    Package bare = PackageBuilder().Open();
    // A package given no Error table answers like a missing row, with an empty text.
    EXPECT_EQ(L"", MsiTableReader::OnInstallation(bare.Handle()).ErrorMessage(1603));
}

TEST(TableRows, ACellIsTheLastColumnOfItsNameOrEmpty) {
    // Looking for A in the first row finds columns 0 and 2, and the later one gives 3. In the
    // second row column 2 has no cell, so column 0 answers with 4.
    const TableRows read{{L"A", L"B", L"A"}, {{L"1", L"2", L"3"}, {L"4"}}};
    EXPECT_EQ(L"3", read.Cell(read.rows[0], L"A"));
    EXPECT_EQ(L"2", read.Cell(read.rows[0], L"B"));
    EXPECT_EQ(L"", read.Cell(read.rows[0], L"C"));
    // A short row has no cells for the columns past its end.
    EXPECT_EQ(L"4", read.Cell(read.rows[1], L"A"));
    EXPECT_EQ(L"", read.Cell(read.rows[1], L"B"));
}

}  // namespace
