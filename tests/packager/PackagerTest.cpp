// EmbeddedUIPackage.exe on real packages, as an author runs it: add on a
// wixl-made and an msibuild-made package, check's findings, list's rows, a
// failure at each step of add, and every bad input, each leaving the
// package byte for byte as it was.

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerText.h"
#include "host/HostProcess.h"
#include "host/HostText.h"
#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <msiquery.h>
#include <wtypes.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using hosttest::HostRun;
using proxy::UniqueMsiHandle;
using testsupport::Bytes;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// The variable names the folder of prepared packages, without a backslash at its end. When it is
// unset the result is empty and the fixture names become relative to the current folder;
// PackageCopy then throws if it reads no bytes, so a missing setup is told as such.
std::wstring PackagesFolder() {
    const wchar_t* folder = _wgetenv(L"PACKAGER_TEST_PACKAGES");
    return folder ? std::wstring(folder) + L"\\" : std::wstring();
}

// The name is appended as it is, so BinaryFolder must end in a separator.
std::wstring Bin(const wchar_t* name) { return testsupport::BinaryFolder() + name; }

// The kit's C interface built for x86_64, from the fixture: a real 64-bit DLL.
std::wstring Dll64() { return PackagesFolder() + L"uikit64.dll"; }

// The tool's exit codes (docs/authoring.md); Warnings is also add's when it wrote the package and check warns.
enum Exit : DWORD { Done = 0, Warnings = 1, Refused = 2, BadCommandLine = 3, BadInput = 4, BadPackage = 5, NotWritten = 6 };

// Runs the packaging tool as a process of its own and returns its exit code with both output
// streams. The runs of one Tool share a temporary folder, which lives as long as the object.
class Tool {
public:
    HostRun Run(const std::vector<std::wstring>& arguments) {
        return hosttest::RunHost(arguments, temp_.Path(), L"EmbeddedUIPackage.exe");
    }

private:
    TempFolder temp_;
};

// A copy of one of the fixture's packages in a folder of the test's own.
class PackageCopy {
public:
    // The fixture is read whole and written anew, so a test can change its copy and leave the
    // package for the other tests as it was. No bytes read means that the fixture is missing,
    // which is thrown here and not left to show up later as a puzzling refusal by the tool.
    explicit PackageCopy(const std::wstring& fixture) {
        const Bytes bytes = ReadFileBytes(PackagesFolder() + fixture);
        if (bytes.empty()) throw std::runtime_error("the fixture's packages are missing (packager_packages)");
        WriteFileBytes(path_, bytes);
    }
    const std::wstring& Path() const { return path_; }
    const std::wstring& Folder() const { return folder_.Path(); }
    // The file is read anew at each call, so two calls around a run show whether the run changed
    // the package. A member named plain Bytes would clash with the type Bytes that the constructor
    // uses.
    Bytes Bytes_() const { return ReadFileBytes(path_); }

private:
    TempFolder folder_;
    // The initializer uses folder_, and members are initialized in the order they are declared, so
    // folder_ must stay above this line. Both are ready before the constructor's body writes the
    // file.
    std::wstring path_ = folder_.Path() + L"package.msi";
};

// Reads a string field through the installer's buffer-and-size call. A failed read comes back as
// empty text, the same as an empty field, so callers compare with the text they expect.
std::wstring Text(MSIHANDLE record, UINT field) {
    return embeddedui::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* size) { return MsiRecordGetStringW(record, field, buffer, size); })
        .value_or(L"");
}

struct Row {
    std::wstring key;
    int attributes = 0;
    // Null has a flag of its own because the installer reports a null integer as a special value,
    // not as 0. The filter below means something only when this is false, and tests of a filter
    // assert that first.
    bool filterNull = true;
    int filter = 0;
    Bytes data;
};

// The MsiEmbeddedUI rows by FileName, read with the installer's own API.
std::map<std::wstring, Row> ReadRows(const std::wstring& path) {
    // A failure to open or query returns the map as it stands, which is empty. The tests therefore
    // assert the number of rows before they look one up: operator[] on a map adds a blank Row for
    // a missing name instead of failing.
    std::map<std::wstring, Row> rows;
    UniqueMsiHandle database, view;
    if (MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, database.put())) return rows;
    if (MsiDatabaseOpenViewW(database.get(),
                             L"SELECT `MsiEmbeddedUI`, `FileName`, `Attributes`, `MessageFilter`, `Data` FROM `MsiEmbeddedUI`",
                             view.put()) ||
        MsiViewExecute(view.get(), 0))
        return rows;
    for (;;) {
        UniqueMsiHandle record;
        // A nonzero result ends the loop, be it the end of the rows or an error. The rows read
        // until then are returned, so a fetch that fails early shows up as too small a count.
        if (MsiViewFetch(view.get(), record.put())) return rows;
        Row row;
        row.key = Text(record.get(), 1);
        row.attributes = MsiRecordGetInteger(record.get(), 3);
        row.filterNull = MsiRecordIsNull(record.get(), 4);
        row.filter = MsiRecordGetInteger(record.get(), 4);
        // The buffer gets the stream's full size first, so one read takes the whole data. An empty
        // stream skips the read, since there would be no buffer to hand over.
        row.data.resize(MsiRecordDataSize(record.get(), 5));
        DWORD size = static_cast<DWORD>(row.data.size());
        if (size) MsiRecordReadStream(record.get(), 5, reinterpret_cast<char*>(row.data.data()), &size);
        // The key is the FileName in its exact case. Two rows with the same name would leave one
        // entry, so a size of 3 stands for three different file names and also shows that no row
        // was doubled.
        rows[Text(record.get(), 2)] = row;
    }
}

// Runs SQL statements on the package and commits them: the faults an author's other tools make.
void Edit(const std::wstring& path, const std::vector<std::wstring>& statements) {
    UniqueMsiHandle database;
    // In transact mode the statements reach the file with the commit at the end. A statement that
    // fails returns from this function before that, which leaves the package unchanged. The
    // assertion does not stop the caller, but the test is marked as failed.
    ASSERT_EQ(MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_TRANSACT, database.put()), 0u);
    for (const std::wstring& statement : statements) {
        UniqueMsiHandle view;
        ASSERT_EQ(MsiDatabaseOpenViewW(database.get(), statement.c_str(), view.put()), 0u) << hosttest::Narrow(statement);
        ASSERT_EQ(MsiViewExecute(view.get(), 0), 0u) << hosttest::Narrow(statement);
    }
    ASSERT_EQ(MsiDatabaseCommit(database.get()), 0u);
}

// A row an author's other tool wrote, with its data from a file.
void InsertAuthorRow(const std::wstring& path, const std::wstring& key, const std::wstring& fileName,
                     const std::wstring& dataPath, int attributes = 0, std::optional<int> filter = std::nullopt) {
    // The record's five fields follow the column order of the SELECT below; changing one without
    // the other would put values into the wrong columns.
    UniqueMsiHandle database, view, record(MsiCreateRecord(5));
    ASSERT_EQ(MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_TRANSACT, database.put()), 0u);
    ASSERT_EQ(MsiDatabaseOpenViewW(database.get(),
                                   L"SELECT `MsiEmbeddedUI`, `FileName`, `Attributes`, `MessageFilter`, `Data` FROM `MsiEmbeddedUI`",
                                   view.put()), 0u);
    ASSERT_EQ(MsiViewExecute(view.get(), 0), 0u);
    MsiRecordSetStringW(record.get(), 1, key.c_str());
    MsiRecordSetStringW(record.get(), 2, fileName.c_str());
    MsiRecordSetInteger(record.get(), 3, attributes);
    // A field that is never set stays null in a new record, so leaving out the filter writes a
    // null MessageFilter and not 0.
    if (filter) MsiRecordSetInteger(record.get(), 4, *filter);
    ASSERT_EQ(MsiRecordSetStreamW(record.get(), 5, dataPath.c_str()), 0u);
    // The insert goes through the open view because the data is a stream, which cannot be written
    // as a literal in an SQL statement.
    ASSERT_EQ(MsiViewModify(view.get(), MSIMODIFY_INSERT, record.get()), 0u);
    ASSERT_EQ(MsiDatabaseCommit(database.get()), 0u);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::wstring Scenario() { return PackagesFolder() + L"CorvelUI.scenario"; }

class PackagerOnPackage : public ::testing::TestWithParam<const wchar_t*> {};

// add on a package of each maker: our three rows, check clean, list's rows;
// run again with other files it replaces our rows and keeps the author's.
TEST_P(PackagerOnPackage, AddWritesOurRowsAndReplacesThemKeepingEveryOtherRow) {
    // The parameter is the fixture's file name, so the whole sequence runs once on a package from
    // each of the two makers.
    PackageCopy package(GetParam());
    Tool tool;
    const std::wstring resource = package.Folder() + L"texts.1031.texts";
    WriteFileBytes(resource, testsupport::PatternBytes(3000));
    // The first add must end clean. Otherwise the warnings expected after the second add would say
    // nothing about the options given there.
    const HostRun added = tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe"), L"--resource", resource});
    ASSERT_EQ(added.exitCode, Done) << added.output << added.errors;
    EXPECT_TRUE(Has(added.output, "clean")) << added.output;

    std::map<std::wstring, Row> rows = ReadRows(package.Path());
    // The count comes before the lookups below, because looking up a name that is missing would
    // add a blank row.
    ASSERT_EQ(rows.size(), 3u);
    // The reference stays good while further lookups may add entries, but not past the point where
    // rows is read anew for the second add.
    const Row& proxyRow = rows[L"EmbeddedUIProxy.dll"];
    EXPECT_EQ(proxyRow.key, L"EmbeddedUIProxy");
    // 3 is bit 1, which marks the row as the embedded UI's DLL, and bit 2, for basic UI, which the
    // option --no-basic-ui leaves out further down.
    EXPECT_EQ(proxyRow.attributes, 3);
    ASSERT_FALSE(proxyRow.filterNull);
    EXPECT_EQ(proxyRow.filter, 0x0E007FEF);
    EXPECT_EQ(proxyRow.data, ReadFileBytes(Bin(L"EmbeddedUIProxy.dll")));
    EXPECT_EQ(rows[L"CorvelUI.exe"].key, L"CorvelUI");
    EXPECT_EQ(rows[L"CorvelUI.exe"].data, ReadFileBytes(Bin(L"SampleWizard.exe")));
    EXPECT_TRUE(rows[L"CorvelUI.exe"].filterNull);
    // The key is made from the file name with its dots turned into underscores: texts.1031.texts
    // becomes texts_1031_texts. The proxy and the UI program have keys without their extension.
    EXPECT_EQ(rows[L"texts.1031.texts"].key, L"texts_1031_texts");
    EXPECT_EQ(rows[L"texts.1031.texts"].data, testsupport::PatternBytes(3000));

    const HostRun checked = tool.Run({L"check", package.Path()});
    EXPECT_EQ(checked.exitCode, Done) << checked.output << checked.errors;
    const HostRun listed = tool.Run({L"list", package.Path()});
    EXPECT_EQ(listed.exitCode, Done) << listed.errors;
    // A line of list holds key, file name, attributes, filter, data size and file version,
    // separated by tabs. The filter is written in hex, and a dash stands for a null filter or for
    // a file without a version, as the resource's line shows.
    EXPECT_TRUE(Has(listed.output, "EmbeddedUIProxy\tEmbeddedUIProxy.dll\t3\t0x0E007FEF\t" +
                                       std::to_string(ReadFileBytes(Bin(L"EmbeddedUIProxy.dll")).size()) + "\t" PROXY_VERSION ".0"))
        << listed.output;
    EXPECT_TRUE(Has(listed.output, "texts_1031_texts\ttexts.1031.texts\t0\t-\t3000\t-"))
        << listed.output;

    // The author's own row stays; our rows take the new files and options.
    const std::wstring note = package.Folder() + L"note.txt";
    WriteFileBytes(note, testsupport::PatternBytes(10));
    // This row's key and file name are none of the tool's, so the next add must tell it from its
    // own rows and leave it alone.
    InsertAuthorRow(package.Path(), L"AuthorNote", L"note.txt", note);
    WriteFileBytes(resource, testsupport::PatternBytes(77));
    // The same resource path now holds 77 bytes instead of 3000, and the UI program is another
    // one, so the data of the rows shows whether they were really replaced.
    const HostRun again = tool.Run({L"add", package.Path(), L"--ui", Bin(L"MinimalUIProgram.exe"), L"--resource", resource,
                                    L"--no-basic-ui", L"--message-filter", L"0x0E007FEF"});
    // Written, and check's warnings make the exit code.
    ASSERT_EQ(again.exitCode, Warnings) << again.output << again.errors;
    rows = ReadRows(package.Path());
    // Three rows of the tool and the author's one. Five or more would mean that the second add
    // wrote beside its old rows instead of replacing them.
    ASSERT_EQ(rows.size(), 4u);
    // 1 is the usual 3 without bit 2, the effect of --no-basic-ui.
    EXPECT_EQ(rows[L"EmbeddedUIProxy.dll"].attributes, 1);
    EXPECT_EQ(rows[L"EmbeddedUIProxy.dll"].data, ReadFileBytes(Bin(L"EmbeddedUIProxy.dll")));
    EXPECT_EQ(rows[L"CorvelUI.exe"].data, ReadFileBytes(Bin(L"MinimalUIProgram.exe")));
    EXPECT_EQ(rows[L"texts.1031.texts"].data, testsupport::PatternBytes(77));
    EXPECT_EQ(rows[L"note.txt"].key, L"AuthorNote");
    EXPECT_EQ(rows[L"note.txt"].data, testsupport::PatternBytes(10));
    // What check says of the result comes with it: the DLL row without bit 2.
    EXPECT_TRUE(Has(again.output, "lacks Attributes bit 2")) << again.output;
    // And once more: no row doubles, the data is the newest.
    ASSERT_EQ(tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe")}).exitCode, Done);
    rows = ReadRows(package.Path());
    // This add names no resource, and there are still four rows: the texts row of the run before
    // stays. The attributes are 3 again, so an option such as --no-basic-ui holds for its own run
    // and is not carried over from the package.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[L"CorvelUI.exe"].data, ReadFileBytes(Bin(L"SampleWizard.exe")));
    EXPECT_EQ(rows[L"EmbeddedUIProxy.dll"].attributes, 3);
}

INSTANTIATE_TEST_SUITE_P(Makers, PackagerOnPackage, ::testing::Values(L"wixl.msi", L"idt.msi"),
                         [](const auto& info) { return std::wstring(info.param) == L"wixl.msi" ? "Wixl" : "Msibuild"; });

// help names the commands and the version, and succeeds; so does check on a
// read-only package, which it only reads.
TEST(Packager, HelpAndACheckOfAReadOnlyPackage) {
    Tool tool;
    const HostRun help = tool.Run({L"help"});
    EXPECT_EQ(help.exitCode, Done);
    EXPECT_TRUE(Has(help.output, "EmbeddedUIPackage " PROXY_VERSION)) << help.output;
    for (const char* command : {"add <package.msi> --ui", "check <package.msi>", "list <package.msi>"})
        EXPECT_TRUE(Has(help.output, command)) << help.output;
    PackageCopy package(L"wixl.msi");
    // The package must be complete and clean before it is made read-only; check would otherwise
    // warn of the missing table and not end with Done.
    ASSERT_EQ(tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe")}).exitCode, Done);
    SetFileAttributesW(package.Path().c_str(), FILE_ATTRIBUTE_READONLY);
    const HostRun checked = tool.Run({L"check", package.Path()});
    EXPECT_EQ(checked.exitCode, Done) << checked.output << checked.errors;
    // Windows does not delete a read-only file, so the attribute is taken off again before the
    // temporary folder is removed.
    SetFileAttributesW(package.Path().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Runs add with a failure at step 1, 2, ... until it succeeds; each failed
// run must leave the package byte for byte as it was. The number of the step that succeeded.
int FailEachStepThenSucceed(Tool& tool, const PackageCopy& package, const std::vector<std::wstring>& arguments) {
    // The bytes are taken once, before the first run, so damage from any failed step shows, even
    // when a later run would leave the file just as it found it.
    const Bytes original = package.Bytes_();
    // With n steps in add, steps 1 to n fail in turn and the run at n + 1 succeeds, so the number
    // returned is one more than the number of steps. The limit of 20 ends the loop should add
    // never succeed; an add that grows to 19 steps or more needs a higher limit.
    for (int step = 1; step < 20; ++step) {
        SetEnvironmentVariableW(L"EMBEDDEDUIPACKAGE_FAIL_AT_STEP", std::to_wstring(step).c_str());
        const HostRun run = tool.Run(arguments);
        // The variable is removed right after the run, since it belongs to the test's own process
        // and would otherwise make later runs of the tool fail too.
        SetEnvironmentVariableW(L"EMBEDDEDUIPACKAGE_FAIL_AT_STEP", nullptr);
        if (run.exitCode == Done) {
            // Done alone is not enough: a run that wrote nothing would also leave the bytes alone,
            // so the package must differ now.
            EXPECT_NE(package.Bytes_(), original);
            return step;
        }
        EXPECT_EQ(run.exitCode, NotWritten) << step << run.errors;
        EXPECT_TRUE(Has(run.errors, "the package is unchanged")) << run.errors;
        EXPECT_EQ(package.Bytes_(), original) << "step " << step;
    }
    ADD_FAILURE() << "add never succeeded";
    return 0;
}

// A failure at each step of add (made by the tool's test hook) commits
// nothing: the package is byte for byte as it was; past the last step add
// succeeds. First on a package without the table, then on the result, whose rows add replaces.
TEST(Packager, AFailureAtEachStepLeavesThePackageByteForByte) {
    for (const wchar_t* fixture : {L"wixl.msi", L"idt.msi"}) {
        PackageCopy package(fixture);
        Tool tool;
        // The same arguments serve both rounds. The first has 7 steps (1 for the table, 3 rows,
        // the check, the summary, the commit) and so succeeds at 8. The second finds the table
        // there, has 6 steps and succeeds at 7. A step added to or removed from add changes both
        // numbers.
        const std::vector<std::wstring> arguments = {L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe"),
                                                     L"--resource", Bin(L"TestUILibrary.dll")};
        // Create the table, three rows, check the rows, the summary information, commit.
        EXPECT_EQ(FailEachStepThenSucceed(tool, package, arguments), 8);
        // Three rows replaced, check, the summary information, commit.
        EXPECT_EQ(FailEachStepThenSucceed(tool, package, arguments), 7);
        // The second round replaced the rows of the first, so there are still three: proxy, UI
        // program and resource.
        EXPECT_EQ(ReadRows(package.Path()).size(), 3u);
    }
}

struct BadRun {
    const char* name;
    DWORD exit;
    // A part of the message on the error stream, chosen so that it tells this refusal from others
    // with the same exit code.
    const char* says;
    // The arguments, given the package's copy (prepared as the case needs).
    std::function<std::vector<std::wstring>(PackageCopy&)> arguments;
};

void PrintTo(const BadRun& value, std::ostream* out) { *out << value.name; }

class PackagerBadInput : public ::testing::TestWithParam<BadRun> {};

TEST_P(PackagerBadInput, ClearMessageItsExitCodeAndThePackageUnchanged) {
    PackageCopy package(L"wixl.msi");
    // The arguments are made before the original bytes are read, because making them may change
    // the package, for example by overwriting it with text. In the other order the case's own
    // preparation would count as a change made by the tool.
    const std::vector<std::wstring> arguments = GetParam().arguments(package);
    const Bytes original = package.Bytes_();
    Tool tool;
    const HostRun run = tool.Run(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exit) << run.output << run.errors;
    EXPECT_TRUE(Has(run.errors, GetParam().says)) << run.errors;
    // Messages start with the tool's name, so an author who runs it within a longer build can see
    // where they come from.
    EXPECT_TRUE(Has(run.errors, "EmbeddedUIPackage: ")) << run.errors;
    // The read-only case leaves its attribute on the file. It is cleared here so that the
    // temporary folder can be removed; for the other cases the call changes nothing that matters.
    SetFileAttributesW(package.Path().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(package.Bytes_(), original);
}

// The shortest command line that add accepts, with the switches of a case behind it, so a refusal
// comes from what the case adds or did to the package.
std::vector<std::wstring> Add(const std::wstring& package, std::vector<std::wstring> more = {}) {
    std::vector<std::wstring> arguments = {L"add", package, L"--ui", Bin(L"SampleWizard.exe")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::wstring FileIn(const PackageCopy& package, const std::wstring& name, const std::string& text) {
    // The text goes over by its iterators and not as a C string, so contents with zero bytes, such
    // as the PNG headers below, are written whole. Calling it again with the same name gives the
    // file new contents under a path already passed to the tool.
    WriteFileBytes(package.Folder() + name, Bytes(text.begin(), text.end()));
    return package.Folder() + name;
}

// The exit code tells the kind of fault: 3 for the command line, 4 for a file or name given to
// add, 5 for the package. The device names point at files that were not created, so their message
// shows that the name is judged before the file is looked for. The filter 0x80000000 is one above
// the largest value allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackagerBadInput,
    ::testing::Values(
        BadRun{"MissingPackage", BadPackage, "does not exist",
                 [](PackageCopy& p) { return Add(p.Folder() + L"missing.msi"); }},
        BadRun{"NotADatabase", BadPackage, "is not an installer database",
                 [](PackageCopy& p) {
                     // 5000 bytes are enough for a header to be read, so the refusal must come
                     // from the contents and not from an empty or missing file.
                     WriteFileBytes(p.Path(), Bytes(5000, 'x'));
                     return Add(p.Path());
                 }},
        BadRun{"ReadOnlyPackage", BadPackage, "is read-only",
                 [](PackageCopy& p) {
                     // Add must notice this before it starts to write. The test clears the
                     // attribute again after the run.
                     SetFileAttributesW(p.Path().c_str(), FILE_ATTRIBUTE_READONLY);
                     return Add(p.Path());
                 }},
        BadRun{"ForeignTable", BadPackage, "another schema",
                 [](PackageCopy& p) {
                     // The copy becomes the package whose table has other columns. The bytes
                     // compared after the run are those of that package, not of the fixture the
                     // test began with.
                     WriteFileBytes(p.Path(), ReadFileBytes(PackagesFolder() + L"foreign.msi"));
                     return Add(p.Path());
                 }},
        BadRun{"MissingUIProgram", BadInput, "does not exist",
                 [](PackageCopy& p) { return std::vector<std::wstring>{L"add", p.Path(), L"--ui", p.Folder() + L"none.exe"}; }},
        BadRun{"UIProgramNotAnImage", BadInput, "no PE image",
                 [](PackageCopy& p) {
                     // The file begins with the two letters of a Windows program and then ends, so
                     // a look at these alone would take it for one. The tool has to find the PE
                     // header behind them.
                     return std::vector<std::wstring>{L"add", p.Path(), L"--ui", FileIn(p, L"ui.exe", "MZ but nothing more")};
                 }},
        BadRun{"ResourceNamedLikeOurRow", BadInput, "named like the UI program's row",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--resource", FileIn(p, L"corvelui.EXE", "text")}); }},
        BadRun{"ResourceNamedLikeTheProxy", BadInput, "named like the proxy's row",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--resource", FileIn(p, L"EmbeddedUIProxy.dll", "text")}); }},
        BadRun{"ResourceNameTheHostRefuses", BadInput, "holds \"..\"",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--resource", FileIn(p, L"a..b.txt", "text")}); }},
        BadRun{"ResourceWithoutExtension", BadInput, "has no extension",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--resource", FileIn(p, L"README", "text")}); }},
        BadRun{"ProxyWithoutTheEntryPoints", BadInput,
               "does not export InitializeEmbeddedUI, EmbeddedUIHandler, ShutdownEmbeddedUI",
               [](PackageCopy& p) { return Add(p.Path(), {L"--proxy", Bin(L"uikit.dll")}); }},
        BadRun{"Proxy64Bit", BadInput, "is not a 32-bit x86 DLL",
               [](PackageCopy& p) { return Add(p.Path(), {L"--proxy", Dll64()}); }},
        BadRun{"ProxyThatIsAProgram", BadInput, "is a program, not a DLL",
               [](PackageCopy& p) { return Add(p.Path(), {L"--proxy", Bin(L"MinimalUIProgram.exe")}); }},
        // Device names are refused by name, whether or not a file can be opened by it.
        BadRun{"ResourceNamedCON", BadInput, "FileName \"CON.txt\" is a reserved device name",
               [](PackageCopy& p) { return Add(p.Path(), {L"--resource", p.Folder() + L"CON.txt"}); }},
        BadRun{"ResourceNamedNul", BadInput, "FileName \"nul\" is a reserved device name",
               [](PackageCopy& p) { return Add(p.Path(), {L"--resource", p.Folder() + L"nul"}); }},
        BadRun{"ResourceNamedCon", BadInput, "FileName \"con\" is a reserved device name",
               [](PackageCopy& p) { return Add(p.Path(), {L"--resource", p.Folder() + L"con"}); }},
        BadRun{"ResourceNamedNulTxt", BadInput, "FileName \"Nul.TXT\" is a reserved device name",
               [](PackageCopy& p) { return Add(p.Path(), {L"--resource", p.Folder() + L"Nul.TXT"}); }},
        // A drive-relative name is refused, not stored under the name after the colon.
        BadRun{"ResourceWithADrive", BadInput, "FileName \"Z:name.txt\" holds a drive or a stream",
               [](PackageCopy& p) { return Add(p.Path(), {L"--resource", L"Z:name.txt"}); }},
        BadRun{"MissingResource", BadInput, "does not exist",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--resource", p.Folder() + L"none.txt"}); }},
        BadRun{"UnknownSwitch", BadCommandLine, "unknown switch \"--basic\"",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--basic"}); }},
        BadRun{"FilterNotANumber", BadCommandLine, "is not a number from 0 to 0x7FFFFFFF",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--message-filter", L"12ab"}); }},
        BadRun{"FilterTooLarge", BadCommandLine, "is not a number from 0 to 0x7FFFFFFF",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--message-filter", L"0x80000000"}); }},
        BadRun{"FilterMissing", BadCommandLine, "--message-filter needs a value",
                 [](PackageCopy& p) { return Add(p.Path(), {L"--message-filter"}); }},
        BadRun{"NoUIProgram", BadCommandLine, "add needs --ui",
                 [](PackageCopy& p) { return std::vector<std::wstring>{L"add", p.Path()}; }},
        BadRun{"UnknownCommand", BadCommandLine, "unknown command",
                 [](PackageCopy& p) { return std::vector<std::wstring>{L"put", p.Path()}; }},
        BadRun{"CheckOfNoDatabase", BadPackage, "is not an installer database",
                 [](PackageCopy& p) {
                     WriteFileBytes(p.Path(), Bytes(100, 'x'));
                     // This case uses check instead of add, to show that the reading command gives
                     // the same exit code and message.
                     return std::vector<std::wstring>{L"check", p.Path()};
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The MsiEmbeddedUI table's documentation says a DLL row's filter should not
// be null. On a package whose rows msibuild wrote so (of schema 200), check
// says it as its only error; add, which always writes the DLL row's filter,
// mends it, and writes 0 as 0, not as null.
TEST(Packager, ANullFilterOnTheDllRowIsAnErrorThatAddMends) {
    PackageCopy package(L"nullfilter.msi");
    std::map<std::wstring, Row> rows = ReadRows(package.Path());
    ASSERT_EQ(rows.size(), 3u);
    // Confirms that the fixture really has the null, for otherwise the test would pass or fail for
    // a reason that has nothing to do with check.
    ASSERT_TRUE(rows[L"EmbeddedUIProxy.dll"].filterNull);
    Tool tool;
    const HostRun checked = tool.Run({L"check", package.Path()});
    EXPECT_EQ(checked.exitCode, Refused) << checked.output << checked.errors;
    // The output is compared whole, so a further finding, another order or other wording fails the
    // test. The warning about the schema comes before the error, and the error alone turns the
    // exit code from Warnings into Refused. The two filter values are one number: 0x0E007FEF is
    // 234913775.
    EXPECT_EQ(checked.output,
              "warning: package: its schema (PID_PAGECOUNT) 200 (Windows Installer 2.0) is below 405 (Windows Installer "
              "4.5), the first that knows the MsiEmbeddedUI table: an older installer installs the package without its "
              "embedded UI; fix: raise the schema to 405 (EmbeddedUIPackage add does; WiX: Package InstallerVersion=\"405\")\n"
              "error: row EmbeddedUIProxy: the DLL row's MessageFilter is null, which the MsiEmbeddedUI table's "
              "documentation says it should not be; fix: set MessageFilter to 0x0E007FEF (234913775): "
              "EmbeddedUIPackage add writes it\n"
              // The sample wizard's note on its license: the package has none.
              "note: the wizard shows no license: the package has no license file of its own (CorvelUI.license.rtf, "
              "CorvelUI.license.txt) nor a ScrollableText control with RTF in its dialogs\n");

    const HostRun added = tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe")});
    ASSERT_EQ(added.exitCode, Done) << added.output << added.errors;
    // A clean result means that both findings are gone: add has written the filter and has also
    // raised the schema from 200.
    EXPECT_TRUE(Has(added.output, "clean")) << added.output;
    rows = ReadRows(package.Path());
    EXPECT_EQ(rows.size(), 3u);
    ASSERT_FALSE(rows[L"EmbeddedUIProxy.dll"].filterNull);
    EXPECT_EQ(rows[L"EmbeddedUIProxy.dll"].filter, 0x0E007FEF);
    EXPECT_EQ(tool.Run({L"check", package.Path()}).exitCode, Done);

    // The lowest filter the tool takes is a filter too: no message at all, which check warns of.
    const HostRun zero = tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe"), L"--message-filter", L"0"});
    // The package is written although the exit code is not Done, which is why the rows are still
    // read and compared below.
    ASSERT_EQ(zero.exitCode, Warnings) << zero.output << zero.errors;
    rows = ReadRows(package.Path());
    // Null and 0 must be told apart here. A tool that took 0 for "not given" would write null, and
    // the error from the start of this test would be back.
    ASSERT_FALSE(rows[L"EmbeddedUIProxy.dll"].filterNull);
    EXPECT_EQ(rows[L"EmbeddedUIProxy.dll"].filter, 0);
    EXPECT_EQ(tool.Run({L"check", package.Path()}).exitCode, Warnings);
}

// A package another program holds open is left alone: by a plain handle
// (an editor) and by the installer's own database handle.
TEST(Packager, APackageOpenElsewhereIsRefusedAndUnchanged) {
    PackageCopy package(L"wixl.msi");
    // Taken before any handle is opened. The comparisons wait until the handles are closed, since
    // the last two kinds of holder can also keep this test from reading the file.
    const Bytes original = package.Bytes_();
    Tool tool;
    {
        // The holder lets others read but not write. That is enough to stop add, which must write,
        // so it has to be refused before it changes anything.
        proxy::UniqueFile held(CreateFileW(package.Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        const HostRun run = tool.Run(Add(package.Path()));
        EXPECT_EQ(run.exitCode, BadPackage) << run.errors;
        EXPECT_TRUE(Has(run.errors, "is open in another program")) << run.errors;
    }
    // The inner block has closed its handle by now, so the next holder starts with a file that
    // nobody has open.
    EXPECT_EQ(package.Bytes_(), original);
    {
        // check only reads, but not a file its holder keeps to itself.
        proxy::UniqueFile held(CreateFileW(package.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        const HostRun run = tool.Run({L"check", package.Path()});
        EXPECT_EQ(run.exitCode, BadPackage) << run.errors;
        EXPECT_TRUE(Has(run.errors, "is open in another program")) << run.errors;
    }
    {
        UniqueMsiHandle held;
        // The handle is opened for changes but makes none, so the comparison at the end is with
        // the bytes from before this test.
        ASSERT_EQ(MsiOpenDatabaseW(package.Path().c_str(), MSIDBOPEN_TRANSACT, held.put()), 0u);
        const HostRun run = tool.Run(Add(package.Path()));
        EXPECT_EQ(run.exitCode, BadPackage) << run.errors;
        EXPECT_TRUE(Has(run.errors, "is open in another program")) << run.errors;
    }
    EXPECT_EQ(package.Bytes_(), original);
}

struct Fault {
    const char* name;
    DWORD exit;
    // Holds the severity and the row or table, such as "warning: row CorvelUI: ". It is matched at
    // the beginning of a line, so a finding of the right text but of the wrong row or severity
    // does not count.
    const char* line;  // the start of the finding's line, then a part of it
    const char* part;
    // Makes the fault in a package that add has made clean.
    std::function<void(PackageCopy&, Tool&)> make;
};

void PrintTo(const Fault& value, std::ostream* out) { *out << value.name; }

class PackagerCheck : public ::testing::TestWithParam<Fault> {};

TEST_P(PackagerCheck, EachFaultIsOneLineWithTheRowWhatIsWrongAndTheFix) {
    PackageCopy package(L"idt.msi");
    Tool tool;
    // Without a clean start, a finding could have been there before the fault was made. The
    // scenario resource gives the package a third row that the cases can rename or turn into a
    // faulty one and leave the proxy and the UI program alone.
    ASSERT_EQ(tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe"), L"--resource", Scenario()}).exitCode,
              Done);
    // An assertion that fails inside make returns from it alone, so check still runs. The test
    // fails all the same, and the output then shows the state the package was left in.
    GetParam().make(package, tool);
    const HostRun run = tool.Run({L"check", package.Path()});
    EXPECT_EQ(run.exitCode, GetParam().exit) << run.output << run.errors;
    bool found = false;
    // Goes through the output line by line. Start, part and remedy must be found in one and the
    // same line; spread over several findings they would prove nothing. Other findings may stand
    // beside it, as one program can earn two warnings.
    for (std::size_t at = 0; at < run.output.size();) {
        const std::size_t end = run.output.find('\n', at);
        const std::string line = run.output.substr(at, end - at);
        if (line.rfind(GetParam().line, 0) == 0 && Has(line, GetParam().part) && Has(line, "; fix: ")) found = true;
        // A last line without a line break is still looked at, and the position then moves to the
        // end to stop the loop.
        at = end == std::string::npos ? run.output.size() : end + 1;
    }
    EXPECT_TRUE(found) << run.output;
}

// The DLL row rewritten by another tool with other data, filter kept.
void ReplaceDllRow(const std::wstring& path, const std::wstring& dll) {
    ASSERT_FALSE(dll.empty());
    // The key is the one that the first add gives the proxy's row. After another add it would
    // carry a suffix, and this statement would delete nothing.
    Edit(path, {L"DELETE FROM `MsiEmbeddedUI` WHERE `MsiEmbeddedUI` = 'EmbeddedUIProxy'"});
    // File name, attributes and filter are as add writes them, so the data is the one thing at
    // fault. The key Other is what the expected lines name.
    InsertAuthorRow(path, L"Other", L"EmbeddedUIProxy.dll", dll, 3, 0x0E007FEF);
}

void SetSchema(const std::wstring& path, int schema) {
    UniqueMsiHandle database, summary;
    ASSERT_EQ(MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_TRANSACT, database.put()), 0u);
    // The third argument is the number of properties that may be changed. With 0 the summary would
    // be open for reading only, and the call that sets the property would fail.
    ASSERT_EQ(MsiGetSummaryInformationW(database.get(), nullptr, 1, summary.put()), 0u);
    ASSERT_EQ(MsiSummaryInfoSetPropertyW(summary.get(), 14, VT_I4, schema, nullptr, nullptr), 0u);  // PID_PAGECOUNT
    // Both calls are needed: this one puts the properties into the open database, and the commit
    // below writes the database to the file.
    ASSERT_EQ(MsiSummaryInfoPersist(summary.get()), 0u);
    ASSERT_EQ(MsiDatabaseCommit(database.get()), 0u);
}

struct Summary {
    std::wstring packageCode;  // PID_REVNUMBER
    int schema = 0;            // PID_PAGECOUNT
};

Summary ReadSummary(const std::wstring& path) {
    Summary read;
    UniqueMsiHandle summary;
    // Opened by path and for no changes, so reading the summary does not need a database handle of
    // its own. A failure returns an empty code and a schema of 0.
    if (MsiGetSummaryInformationW(0, path.c_str(), 0, summary.put())) return read;
    // A package code is a GUID in braces, 38 characters, so 64 leave room for it and the closing
    // zero.
    wchar_t code[64] = {};
    DWORD size = 64;
    UINT type = 0;
    FILETIME time{};
    INT number = 0;
    if (MsiSummaryInfoGetPropertyW(summary.get(), 9, &type, &number, &time, code, &size) == 0) read.packageCode = code;
    // Property 14 is a number and comes back through the integer argument, so there is no text
    // buffer and its size is 0. If the call fails, the schema is set back to 0 and no half-read
    // value is returned.
    size = 0;
    if (MsiSummaryInfoGetPropertyW(summary.get(), 14, &type, &read.schema, &time, nullptr, &size)) read.schema = 0;
    return read;
}

std::wstring PackageCode(const std::wstring& path) { return ReadSummary(path).packageCode; }

std::function<void(PackageCopy&, Tool&)> Sql(std::wstring statement) {
    // The statement is captured by value, because the function is stored in the test table and
    // runs long after the call to Sql has ended.
    return [statement](PackageCopy& p, Tool&) { Edit(p.Path(), {statement}); };
}

// Add again with other options or files: the faults the tool itself lets an author make.
std::function<void(PackageCopy&, Tool&)> AddAgain(std::vector<std::wstring> more, const wchar_t* ui = L"SampleWizard.exe") {
    // The name of the program is kept as a pointer, not as a copy, so it must be a string literal
    // or otherwise outlive the table of cases.
    return [more, ui](PackageCopy& p, Tool& tool) {
        std::vector<std::wstring> arguments = {L"add", p.Path(), L"--ui", Bin(ui)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const DWORD exit = tool.Run(arguments).exitCode;
        // Warnings is let through because the point of these cases is that add writes a package
        // that check then warns of. Other exit codes mean that the package was not written and the
        // fault was never made.
        ASSERT_TRUE(exit == Done || exit == Warnings) << exit;
    };
}

// A key that ends in _2 belongs to a row that a second add has replaced: the new row gets a
// suffix, so EmbeddedUIProxy becomes EmbeddedUIProxy_2. Faults made with SQL keep the first key.
// The filter 256 is 0x00000100, the bit of ACTIONSTART alone, so the list of what it leaves out
// begins with FATALEXIT. The test program serves two cases, since it is both a console program and
// large and unstripped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackagerCheck,
    ::testing::Values(
        Fault{"NoTable", Warnings, "warning: table MsiEmbeddedUI: ", "no MsiEmbeddedUI table",
              [](PackageCopy& p, Tool&) { WriteFileBytes(p.Path(), ReadFileBytes(PackagesFolder() + L"wixl.msi")); }},
        Fault{"NoRows", Warnings, "warning: table MsiEmbeddedUI: ", "has no rows",
              [](PackageCopy& p, Tool&) {
                  // The package is put back to one without the table, and the table is then
                  // created with the columns the tool expects, so that it is empty but not of
                  // another schema.
                  WriteFileBytes(p.Path(), ReadFileBytes(PackagesFolder() + L"wixl.msi"));
                  Edit(p.Path(), {L"CREATE TABLE `MsiEmbeddedUI` (`MsiEmbeddedUI` CHAR(72) NOT NULL, `FileName` CHAR(255) "
                                  L"NOT NULL LOCALIZABLE, `Attributes` SHORT NOT NULL, `MessageFilter` LONG, `Data` OBJECT "
                                  L"NOT NULL PRIMARY KEY `MsiEmbeddedUI`)"});
              }},
        Fault{"NoUIProgramRow", Warnings, "warning: table MsiEmbeddedUI: ", "no row has FileName CorvelUI.exe",
              Sql(L"DELETE FROM `MsiEmbeddedUI` WHERE `MsiEmbeddedUI` = 'CorvelUI'")},
        Fault{"UIProgramInOtherCase", Warnings, "warning: row CorvelUI: ", "differs from CorvelUI.exe in case",
              Sql(L"UPDATE `MsiEmbeddedUI` SET `FileName` = 'corvelui.exe' WHERE `MsiEmbeddedUI` = 'CorvelUI'")},
        Fault{"ProxyWithoutBasicBit", Warnings, "warning: row EmbeddedUIProxy_2: ", "lacks Attributes bit 2",
              AddAgain({L"--no-basic-ui"})},
        Fault{"FilterWithoutProgress", Warnings, "warning: row EmbeddedUIProxy_2: ",
              "MessageFilter 0x00000100 leaves out FATALEXIT, ERROR", AddAgain({L"--message-filter", L"256"})},
        Fault{"UIProgramNotAnImage", Warnings, "warning: row CorvelUI_scenario: ", "not a Windows program",
              [](PackageCopy& p, Tool&) {
                  // The UI program's row is renamed first and its name is then given to the
                  // scenario row. In this way no two rows share a name, which would be an error of
                  // its own, and the one fault left is a UI program whose data is no program.
                  Edit(p.Path(), {L"UPDATE `MsiEmbeddedUI` SET `FileName` = 'Other.exe' WHERE `MsiEmbeddedUI` = 'CorvelUI'",
                                  L"UPDATE `MsiEmbeddedUI` SET `FileName` = 'CorvelUI.exe' WHERE `MsiEmbeddedUI` = "
                                  L"'CorvelUI_scenario'"});
              }},
        Fault{"ConsoleUIProgram", Warnings, "warning: row CorvelUI_2: ", "is a console program",
              AddAgain({}, L"packager_tests.exe")},
        Fault{"UnstrippedLargeUIProgram", Warnings, "warning: row CorvelUI_2: ", "is not stripped and holds",
              AddAgain({}, L"packager_tests.exe")},
        Fault{"OldProxy", Warnings, "warning: row EmbeddedUIProxy_2: ", "the proxy's version 1.9.0.0 is older than this tool's " PROXY_VERSION,
              [](PackageCopy& p, Tool& tool) {
                  // The proxy with the file version of its version resource set back to 1.9.
                  Bytes proxy = ReadFileBytes(Bin(L"EmbeddedUIProxy.dll"));
                  // The bytes are the signature 0xFEEF04BD of a VS_FIXEDFILEINFO, lowest byte
                  // first. Searching for it finds the version without walking through the resource
                  // tree of the DLL.
                  const std::uint8_t signature[] = {0xBD, 0x04, 0xEF, 0xFE};
                  const auto at = std::search(proxy.begin(), proxy.end(), std::begin(signature), std::end(signature));
                  // Must hold before anything is written: at the end of the data the copy below
                  // would run past the buffer.
                  ASSERT_NE(at, proxy.end());
                  const std::uint8_t version[] = {9, 0, 1, 0, 0, 0, 0, 0};  // dwFileVersionMS 1.9, dwFileVersionLS 0.0
                  // The file version starts 8 bytes in, after the signature and the structure's
                  // own version of 4 bytes each. Its high part is written as 9, 0, 1, 0: the low
                  // word 9 is the minor and the high word 1 the major number, which check reads as
                  // 1.9.0.0.
                  std::copy(std::begin(version), std::end(version), at + 8);
                  const std::wstring old = p.Folder() + L"EmbeddedUIProxy.dll";
                  // The altered proxy goes into the test's folder under its usual name, so the
                  // built DLL that the other tests use stays as it is.
                  WriteFileBytes(old, proxy);
                  ASSERT_EQ(tool.Run({L"add", p.Path(), L"--ui", Bin(L"SampleWizard.exe"), L"--proxy", old}).exitCode, Warnings);
              }},
        Fault{"ResourceLikeABinaryRow", Warnings, "warning: row banner_bmp: ", "is also a row of the Binary table",
              [](PackageCopy& p, Tool& tool) {
                  // The name is what matters: it must be that of a row in the fixture's Binary
                  // table. It does not begin like one of the wizard's branding files, so its two
                  // bytes are not judged as a picture.
                  const std::wstring banner = FileIn(p, L"banner.bmp", "BM");
                  ASSERT_EQ(tool.Run({L"add", p.Path(), L"--ui", Bin(L"SampleWizard.exe"), L"--resource", banner}).exitCode,
                            Warnings);
              }},
        Fault{"DllWithoutTheEntryPoints", Refused, "error: row Other: ",
              "the DLL row's data does not export InitializeEmbeddedUI, EmbeddedUIHandler, ShutdownEmbeddedUI",
              [](PackageCopy& p, Tool&) { ReplaceDllRow(p.Path(), Bin(L"uikit.dll")); }},
        Fault{"Dll64Bit", Refused, "error: row Other: ", "the DLL row's data is not a 32-bit x86 DLL",
              [](PackageCopy& p, Tool&) { ReplaceDllRow(p.Path(), Dll64()); }},
        Fault{"ProgramInTheDllRow", Refused, "error: row Other: ", "the DLL row's data is a program, not a DLL",
              [](PackageCopy& p, Tool&) { ReplaceDllRow(p.Path(), Bin(L"SampleWizard.exe")); }},
        Fault{"SchemaBelowTheTable", Warnings, "warning: package: ",
              "its schema (PID_PAGECOUNT) 200 (Windows Installer 2.0) is below 405",
              [](PackageCopy& p, Tool&) { SetSchema(p.Path(), 200); }},
        Fault{"NullFilterOnTheDllRow", Refused, "error: row EmbeddedUIProxy: ", "the DLL row's MessageFilter is null",
              [](PackageCopy& p, Tool&) { WriteFileBytes(p.Path(), ReadFileBytes(PackagesFolder() + L"nullfilter.msi")); }},
        Fault{"ForeignSchema", Refused, "error: table MsiEmbeddedUI: ", "has another schema",
              [](PackageCopy& p, Tool&) { WriteFileBytes(p.Path(), ReadFileBytes(PackagesFolder() + L"foreign.msi")); }},
        Fault{"TwoDllRows", Refused, "error: table MsiEmbeddedUI: ", "2 rows carry the embedded-UI bit",
              Sql(L"UPDATE `MsiEmbeddedUI` SET `Attributes` = 1 WHERE `MsiEmbeddedUI` = 'CorvelUI_scenario'")},
        Fault{"PathInFileName", Refused, "error: row CorvelUI_scenario: ", "holds a path separator",
              Sql(L"UPDATE `MsiEmbeddedUI` SET `FileName` = 'sub\\x.txt' WHERE `MsiEmbeddedUI` = 'CorvelUI_scenario'")},
        Fault{"SharedFileName", Refused, "error: row CorvelUI_scenario: ", "is used by another row",
              Sql(L"UPDATE `MsiEmbeddedUI` SET `FileName` = 'EMBEDDEDUIPROXY.DLL' WHERE `MsiEmbeddedUI` = 'CorvelUI_scenario'")}),
    [](const auto& info) { return std::string(info.param.name); });

// The start of a PNG, as far as a reader of its size needs: the signature and the IHDR chunk's size fields.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The 16 bytes are 8 of signature, 4 of chunk length (13) and the 4 letters IHDR.
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    // PNG stores numbers with the highest byte first, so a width of 2000, which is 0x7D0, becomes
    // 00 00 07 D0.
    for (const std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(value >> shift);
    // Five more bytes complete the 13 of the IHDR chunk; there are no pixels, as the size alone
    // decides. 2000x57 in a room 220 wide shrinks by 0.11, so the height of 57 becomes about 6.
    // 4000x164 at a width of 240 shrinks by 0.06, and 164 becomes about 10.
    return png + std::string("\x08\x02\0\0\0", 5);
}

// Adds resources of these names and contents with the sample wizard, which reads them.
std::function<void(PackageCopy&, Tool&)> Branded(std::vector<std::pair<std::wstring, std::string>> files) {
    // An empty list is allowed and gives a plain add with the sample wizard, which the license
    // cases use as their start. The files are captured by value, since the function runs after the
    // table has been built.
    return [files](PackageCopy& p, Tool& tool) {
        std::vector<std::wstring> arguments = {L"add", p.Path(), L"--ui", Bin(L"SampleWizard.exe")};
        // The path that FileIn returns goes straight behind its switch. The file for the size
        // limit is one comment line of 256 KB and three bytes, so its length is the only thing
        // wrong with it.
        for (const auto& [name, content] : files) arguments.insert(arguments.end(), {L"--resource", FileIn(p, name, content)});
        const HostRun added = tool.Run(arguments);
        ASSERT_NE(added.exitCode, Refused) << added.output << added.errors;
        // Together with the line above this leaves Done and Warnings: the codes below
        // BadCommandLine are 0, 1 and 2, and 2 is Refused. Either way the package was written, and
        // check can be asked about it.
        ASSERT_LT(added.exitCode, BadCommandLine) << added.output << added.errors;
    };
}

// The sample wizard's branding files, read as the wizard reads them: each
// file it would not use, or would show as a sliver, and each file named like
// one of them that it never reads, is a warning of its row.
INSTANTIATE_TEST_SUITE_P(
    Branding, PackagerCheck,
    ::testing::Values(
        Fault{"TextsOfALanguageNotGivenAsANumber", Warnings, "warning: row CorvelUI_fr_texts: CorvelUI.fr.texts: ",
              "never reads this file", Branded({{L"CorvelUI.fr.texts", "Next=&Suivant >\n"}})},
        Fault{"TextsLargerThanTheWizardReads", Warnings, "warning: row CorvelUI_texts: CorvelUI.texts: ",
              "larger than 256 KB", Branded({{L"CorvelUI.texts", "# " + std::string(256 * 1024, 'x') + "\n"}})},
        Fault{"BannerThatIsASliver", Warnings, "warning: row CorvelUI_banner_png: CorvelUI.banner.png: ",
              "2000x57 pixels: scaled to fit its room of 220x80 pixels at 96 DPI, it is shown at 220x6",
              Branded({{L"CorvelUI.banner.png", PngHeader(2000, 57)}})},
        Fault{"SideImageThatIsASliver", Warnings, "warning: row CorvelUI_side_png: CorvelUI.side.png: ",
              "shown at 240x10", Branded({{L"CorvelUI.side.png", PngHeader(4000, 164)}})},
        Fault{"SideImageThatIsNoImage", Warnings, "warning: row CorvelUI_side_bmp: CorvelUI.side.bmp: ",
              "neither a BMP nor a PNG image: the wizard shows no picture", Branded({{L"CorvelUI.side.bmp", "a side image"}})},
        Fault{"BannerTooLargeToDecode", Warnings, "warning: row CorvelUI_banner_png: CorvelUI.banner.png: ",
              "larger than 4096 on a side", Branded({{L"CorvelUI.banner.png", PngHeader(10000, 10000)}})},
        Fault{"BannerAsJpeg", Warnings, "warning: row CorvelUI_banner_jpg: CorvelUI.banner.jpg: ",
              "the wizard reads only CorvelUI.banner.png and CorvelUI.banner.bmp, and never reads this file",
              Branded({{L"CorvelUI.banner.jpg", "\xFF\xD8\xFF\xE0 a JPEG"}})},
        Fault{"BmpBesideThePng", Warnings, "warning: row CorvelUI_banner_bmp: CorvelUI.banner.bmp: ",
              "the wizard shows CorvelUI.banner.png and never reads this file",
              Branded({{L"CorvelUI.banner.png", PngHeader(150, 57)}, {L"CorvelUI.banner.bmp", "BM"}})},
        Fault{"EmptyLicense", Warnings, "warning: row CorvelUI_license_txt: CorvelUI.license.txt: ",
              "empty: not shown: the wizard shows no License page", Branded({{L"CorvelUI.license.txt", " \r\n"}})},
        Fault{"LicenseNamedRtfThatIsText", Warnings, "warning: row CorvelUI_license_rtf: CorvelUI.license.rtf: ",
              "named RTF but is not RTF, shown as text", Branded({{L"CorvelUI.license.rtf", "The terms.\n"}})},
        Fault{"TextLicenseBesideTheRtf", Warnings, "warning: row CorvelUI_license_txt: CorvelUI.license.txt: ",
              "the wizard shows CorvelUI.license.rtf and never reads this file",
              Branded({{L"CorvelUI.license.rtf", "{\\rtf1 The terms.}"}, {L"CorvelUI.license.txt", "The terms.\n"}})},
        Fault{"LicenseAsPdf", Warnings, "warning: row CorvelUI_license_pdf: CorvelUI.license.pdf: ",
              "the wizard reads only CorvelUI.license.rtf and CorvelUI.license.txt",
              Branded({{L"CorvelUI.license.pdf", "%PDF-1.4"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines of the output that start so.
std::vector<std::string> LinesStarting(const std::string& output, const std::string& start) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        // On a last line without a line break, end is npos and the length becomes far too large,
        // which substr cuts to the rest of the text. The lines are returned without their break
        // and in the order of the output.
        const std::string line = output.substr(at, end - at);
        if (line.rfind(start, 0) == 0) lines.push_back(line);
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

// Each line of a texts file that the wizard cannot use is a warning with its
// number and why, in the file's order, from check and from add; a file of
// many such lines is told of in its first twenty and a count.
TEST(PackagerBranding, EachUnusableLineOfATextsFileIsAWarningWithItsNumber) {
    PackageCopy package(L"wixl.msi");
    Tool tool;
    const std::string texts =
        "# French\n"
        "WelcomeTitle=Bienvenue\n"
        "Nxet=&Suivant >\n"
        "\n"
        "WelcomeText=Bienvenue dans %7\r\n"
        "Back\n"
        "Cancel=\\q\n"
        "FolderLabel=\xC3(\n"
        "  Finish = &Terminer  \n"
        "Browse=\n";
    const HostRun added = tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe"), L"--resource",
                                    FileIn(package, L"CorvelUI.texts", texts)});
    // Warnings are expected here, but an unusable line must not keep add from writing the package.
    ASSERT_LT(added.exitCode, Refused) << added.output << added.errors;
    const std::string start = "warning: row CorvelUI_texts: CorvelUI.texts: ";
    const std::string end = ": the wizard does not use the line and shows its built-in text; fix: correct the line "
                            "(docs/authoring.md, \"The texts file\")";
    const std::vector<std::string> expected = {
        start + "line 3: unknown key Nxet" + end,
        start + "line 5: WelcomeText: placeholder %7 is not filled here (up to %3)" + end,
        start + "line 6: not Key=Value" + end,
        start + "line 7: Cancel: unknown escape \\q" + end,
        start + "line 8: not valid UTF-8" + end,
        start + "line 10: Browse: empty text" + end,
    };
    EXPECT_EQ(LinesStarting(added.output, start), expected) << added.output;
    const HostRun checked = tool.Run({L"check", package.Path()});
    EXPECT_EQ(checked.exitCode, Warnings) << checked.output;
    // Here the lines are picked by "warning: " alone and not by the row, so the comparison also
    // shows that check warns of nothing else in this package.
    EXPECT_EQ(LinesStarting(checked.output, "warning: "), expected) << checked.output;

    std::string many;
    // 25 faulty lines are five more than are told one by one.
    for (int i = 0; i < 25; ++i) many += "a line without its equals sign\n";
    ASSERT_LT(tool.Run({L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe"), L"--resource",
                        FileIn(package, L"CorvelUI.1036.texts", many)}).exitCode, Refused);
    // The first texts file is still in the package, since this add did not name it. The start with
    // 1036 in it keeps its six warnings out of the count.
    const std::vector<std::string> lines =
        LinesStarting(tool.Run({L"check", package.Path()}).output, "warning: row CorvelUI_1036_texts: CorvelUI.1036.texts: ");
    // 20 lines with a number and one that counts the rest, 25 - 20 = 5. Index 19 is therefore the
    // last numbered line and index 20 the count.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_TRUE(Has(lines[19], "line 20: not Key=Value")) << lines[19];
    EXPECT_TRUE(Has(lines[20], ": 5 more lines cannot be used; fix: write the file as UTF-8")) << lines[20];
}

// The sample package's own branding is clean; the same faulty files beside
// another UI program, which does not read them, are its own business.
TEST(PackagerBranding, TheSampleBrandingIsCleanAndAnotherProgramsFilesAreItsOwn) {
    PackageCopy package(L"wixl.msi");
    Tool tool;
    std::vector<std::wstring> arguments = {L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe")};
    for (const wchar_t* name : {L"CorvelUI.1031.texts", L"CorvelUI.banner.png", L"CorvelUI.license.rtf", L"CorvelUI.side.bmp"})
        arguments.insert(arguments.end(), {L"--resource", PackagesFolder() + L"branding\\" + name});
    // Done means that not even a warning was given, so the four files meet the rules that the
    // Branding cases break one at a time.
    const HostRun branded = tool.Run(arguments);
    EXPECT_EQ(branded.exitCode, Done) << branded.output << branded.errors;
    EXPECT_EQ(tool.Run({L"check", package.Path()}).exitCode, Done);

    PackageCopy other(L"wixl.msi");
    // Both files would earn a warning beside the sample wizard: Nxet is an unknown key, and a JPEG
    // banner is never read. The one thing changed is the UI program.
    const HostRun run = tool.Run({L"add", other.Path(), L"--ui", Bin(L"TestUIProgram.exe"), L"--resource",
                                  FileIn(other, L"CorvelUI.texts", "Nxet=x\n"), L"--resource",
                                  FileIn(other, L"CorvelUI.banner.jpg", "\xFF\xD8\xFF")});
    ASSERT_LT(run.exitCode, Refused) << run.output << run.errors;
    // The colon behind the name matters. A finding about a file begins with its name and a colon,
    // while the bare name may well appear elsewhere in what add prints.
    EXPECT_FALSE(Has(run.output, "CorvelUI.texts:")) << run.output;
    EXPECT_FALSE(Has(run.output, "CorvelUI.banner.jpg:")) << run.output;
}

std::uint64_t FileSize(const std::wstring& path) { return ReadFileBytes(path).size(); }

// The rows' streams the package holds, by the installer's own list of them.
std::vector<std::wstring> RowStreams(const std::wstring& path) {
    std::vector<std::wstring> streams;
    UniqueMsiHandle database, view;
    // _Streams is the installer's own table of the streams in a database. If it cannot be read,
    // the list stays empty and the comparison with the expected names fails.
    if (MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, database.put()) ||
        MsiDatabaseOpenViewW(database.get(), L"SELECT `Name` FROM `_Streams`", view.put()) || MsiViewExecute(view.get(), 0))
        return streams;
    // The stream of a row is named after its table and key, joined by a dot. The prefix therefore
    // picks the data of this table and passes over streams of other tables and of the package
    // itself.
    for (UniqueMsiHandle record; MsiViewFetch(view.get(), record.put()) == ERROR_SUCCESS;)
        if (const std::wstring name = Text(record.get(), 1); name.rfind(L"MsiEmbeddedUI.", 0) == 0) streams.push_back(name);
    // Sorted, because the caller sorts its expected names too and compares the lists whole.
    std::sort(streams.begin(), streams.end());
    return streams;
}

// Each add replaces the proxy and the UI program (1.3 MB): the package keeps
// its size from the first add on, and holds the streams of its rows only.
TEST(Packager, RepeatedAddsLeaveNoDataOfReplacedRows) {
    for (const wchar_t* fixture : {L"wixl.msi", L"idt.msi"}) {
        PackageCopy package(fixture);
        Tool tool;
        const std::vector<std::wstring> arguments = {L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe"),
                                                     L"--resource", Scenario()};
        std::vector<std::uint64_t> sizes;
        for (int run = 1; run <= 5; ++run) {
            const HostRun added = tool.Run(arguments);
            ASSERT_EQ(added.exitCode, Done) << added.output << added.errors;
            // The first run has nothing to replace. From the second on the output must say that
            // the old data was dropped.
            if (run > 1) EXPECT_TRUE(Has(added.output, "bytes of data of replaced rows")) << added.output;
            sizes.push_back(FileSize(package.Path()));
        }
        // Sectors of the compound file may move; a replaced file's data (1.3 MB) may not stay.
        EXPECT_LE(sizes[1], sizes[0] + 16 * 1024) << sizes[0] << " " << sizes[1];
        // The fifth run is compared with the first and not with the fourth, so a small growth at
        // each add cannot add up unnoticed. The 16 KB allowed are far less than one left-over copy
        // of the program.
        EXPECT_LE(sizes[4], sizes[0] + 16 * 1024) << sizes[0] << " " << sizes[4];
        std::vector<std::wstring> expected;
        // Built from the keys that are in the table now, so a stream left from a replaced row
        // would be one name too many and a lost one a name too few.
        for (const auto& [name, row] : ReadRows(package.Path())) expected.push_back(L"MsiEmbeddedUI." + row.key);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(RowStreams(package.Path()), expected);
        ASSERT_EQ(expected.size(), 3u);
        // Dropping old data must not touch the new, so the program is compared byte for byte after
        // the last run.
        EXPECT_EQ(ReadRows(package.Path())[L"CorvelUI.exe"].data, ReadFileBytes(Bin(L"SampleWizard.exe")));
        EXPECT_EQ(tool.Run({L"check", package.Path()}).exitCode, Done);
    }
}

// Resource names whose keys reach the limit of a row's stream name (the
// table's name and 48 characters), added twice so that the replacing key
// carries its suffix: each fits, and the data is the newest.
TEST(Packager, LongResourceNamesGetKeysThatFit) {
    PackageCopy package(L"wixl.msi");
    Tool tool;
    std::vector<std::wstring> arguments = {L"add", package.Path(), L"--ui", Bin(L"SampleWizard.exe")};
    std::vector<std::wstring> names;
    // The lengths lie just below, at and just above the limit of 48, and far beyond it. The names
    // of 120 and 250 characters both begin with 48 equal letters, so keys that were merely cut off
    // would be the same; they have to be kept apart.
    for (const std::size_t length : {47u, 48u, 49u, 120u, 250u}) {
        names.push_back(std::wstring(length - 4, L'n') + L".txt");
        arguments.push_back(L"--resource");
        arguments.push_back(FileIn(package, names.back(), "first"));
    }
    ASSERT_EQ(tool.Run(arguments).exitCode, Done);
    // The new contents hold the file's own name, so data that ended up in another row would show.
    // The paths are those already in arguments, which is why the same command line can be run
    // again.
    for (const std::wstring& name : names) FileIn(package, name, "second " + hosttest::Narrow(name));
    const HostRun again = tool.Run(arguments);
    ASSERT_EQ(again.exitCode, Done) << again.output << again.errors;
    std::map<std::wstring, Row> rows = ReadRows(package.Path());
    // The five resources with the proxy and the UI program make seven rows. A key that clashed
    // with another would have cost one of them.
    ASSERT_EQ(rows.size(), 2 + names.size());
    for (const std::wstring& name : names) {
        // The suffix counts too: a key that already has 48 characters must be shortened before it
        // gets one.
        EXPECT_LE(rows[name].key.size(), 48u) << hosttest::Narrow(rows[name].key);
        const std::string second = "second " + hosttest::Narrow(name);
        // This also catches a missing row, for which the lookup above would have made a blank one
        // with a key short enough to pass.
        EXPECT_EQ(rows[name].data, Bytes(second.begin(), second.end())) << hosttest::Narrow(name);
    }
}

// The plain package installed for the length of a test, removed at its end however the test ends.
class Installed {
public:
    explicit Installed(const std::wstring& package) {
        UniqueMsiHandle database, view, record;
        // The product code is read before anything is installed. A constructor that throws runs no
        // destructor, so nothing may be left to remove when this part fails, and without the code
        // the destructor could not name the product.
        if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, database.put()) ||
            MsiDatabaseOpenViewW(database.get(), L"SELECT `Value` FROM `Property` WHERE `Property` = 'ProductCode'",
                                 view.put()) ||
            MsiViewExecute(view.get(), 0) || MsiViewFetch(view.get(), record.put()))
            throw std::runtime_error("the package's ProductCode cannot be read");
        productCode_ = Text(record.get(), 1);
        // Without this the installer could show windows and wait for somebody to answer. The level
        // holds for the whole test process, not just for this object.
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        if (MsiInstallProductW(package.c_str(), L"")) throw std::runtime_error("the plain package does not install");
    }
    // Works from the product code alone, so the product goes even if the test has ended early on
    // an assertion. A failure here is not reported.
    ~Installed() { MsiConfigureProductW(productCode_.c_str(), INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT); }
    // A copy would remove the product when the first of the two objects ends, while the other
    // still counts on it.
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    std::wstring productCode_;
};

// A changed package needs a new package code: with the plain package
// installed, a changed copy that kept its code gets check's warning; add gives
// the package a new code (and the schema the table needs), and the host then
// says the product is installed (as Windows Installer does) instead of
// running the cached old package.
TEST(Packager, AddGivesANewPackageCodeAndCheckWarnsOfAnInstalledOne) {
    PackageCopy plain(L"installed.msi");
    const std::wstring code = PackageCode(plain.Path());
    ASSERT_FALSE(code.empty());
    // Declared after plain and so destroyed before it: the product is removed while the package it
    // came from is still on the disk.
    const Installed installed(plain.Path());
    Tool tool;
    // The installed package itself is no fault; a changed copy under its code is.
    const HostRun same = tool.Run({L"check", plain.Path()});
    // The exit code is left open, since this package has no embedded UI and check may warn of
    // that. The one thing that counts is that its code is not mentioned.
    EXPECT_FALSE(Has(same.output, "package code")) << same.output;
    PackageCopy changed(L"installed.msi");
    // A new table changes the file but not the summary information, where the package code is
    // kept. The line below makes sure of that, as the warning depends on it.
    Edit(changed.Path(), {L"CREATE TABLE `Note` (`Key` CHAR(72) NOT NULL PRIMARY KEY `Key`)"});
    ASSERT_EQ(PackageCode(changed.Path()), code);
    const HostRun warned = tool.Run({L"check", changed.Path()});
    EXPECT_EQ(warned.exitCode, Warnings) << warned.output << warned.errors;
    EXPECT_TRUE(Has(warned.output, "warning: package: its package code " + hosttest::Narrow(code) + " is that of installed product"))
        << warned.output;

    PackageCopy added(L"installed.msi");
    const HostRun add = tool.Run(Add(added.Path()));
    ASSERT_EQ(add.exitCode, Done) << add.output << add.errors;
    const std::wstring fresh = PackageCode(added.Path());
    EXPECT_NE(fresh, code);
    // 32 hex digits, 4 hyphens and 2 braces, which is the form of a GUID as the installer writes
    // it.
    EXPECT_EQ(fresh.size(), 38u);
    EXPECT_TRUE(Has(add.output, "new package code " + hosttest::Narrow(fresh))) << add.output;
    // The old code must not turn up in add's output, neither as the new one nor in a warning about
    // the installed product.
    EXPECT_FALSE(Has(add.output, "package code " + hosttest::Narrow(code))) << add.output;
    // Its schema of 200 is raised to the one the table needs, and said so.
    EXPECT_EQ(ReadSummary(plain.Path()).schema, 200);
    // Read back from the file and not just from what add says. 405 is the lowest schema check
    // accepts without a warning for this table.
    EXPECT_EQ(ReadSummary(added.Path()).schema, 405);
    EXPECT_TRUE(Has(add.output, "schema raised from 200 (Windows Installer 2.0) to 405 (Windows Installer 4.5)")) << add.output;
    const HostRun host = hosttest::RunHost({L"/i", added.Path(), L"/qn"}, added.Folder());
    // 1638 is ERROR_PRODUCT_VERSION, the installer's answer when the same product is installed
    // from another package. It depends on the product code being the same and the package code
    // being new.
    EXPECT_EQ(host.exitCode, 1638u) << host.output << host.errors;
    EXPECT_TRUE(Has(host.errors, "package code " + hosttest::Narrow(fresh))) << host.errors;
}

// check and list say that another program writes the package, not that it
// is broken: a writer that lets others read, and the installer's own handle.
TEST(Packager, CheckAndListOfAPackageAWriterHoldsOpen) {
    PackageCopy package(L"wixl.msi");
    Tool tool;
    // The package must be sound before it is held open, so that the refusals below can come from
    // the holder alone.
    ASSERT_EQ(tool.Run(Add(package.Path())).exitCode, Done);
    // Runs both commands that only read, since both have to tell a package in use from a broken
    // one. The holder's name goes into the failure text, as the two blocks below share these
    // checks.
    const auto refused = [&](const char* holder) {
        for (const wchar_t* command : {L"check", L"list"}) {
            const HostRun run = tool.Run({command, package.Path()});
            EXPECT_EQ(run.exitCode, BadPackage) << holder << run.output << run.errors;
            EXPECT_TRUE(Has(run.errors, "is open in another program that writes it")) << holder << run.errors;
        }
    };
    {
        // The holder allows reading, yet a reader can still be turned away: Windows also asks that
        // the newcomer's share mode permit the write access already granted. A reader that does
        // not share writing therefore fails.
        proxy::UniqueFile held(CreateFileW(package.Path().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        refused("a writer");
    }
    {
        UniqueMsiHandle held;
        ASSERT_EQ(MsiOpenDatabaseW(package.Path().c_str(), MSIDBOPEN_TRANSACT, held.put()), 0u);
        refused("the installer");
    }
    // With both holders gone the same package is clean again, so the refusals left nothing behind.
    EXPECT_EQ(tool.Run({L"check", package.Path()}).exitCode, Done);
}


// The package's own dialogs as other authoring tools write them: an earlier
// dialog with RTF that is no license, and a license agreement whose
// ScrollableText control holds the license.
void AddDialogs(const std::wstring& path) {
    // Just the four columns that matter here are created, not the whole Control table of the
    // installer. The dialog with RTF that is no license comes first on purpose: taking the first
    // ScrollableText control with RTF would give the wrong text. The Title control names the
    // agreement but is of type Text, so it must not be taken either.
    Edit(path, {L"CREATE TABLE `Control` (`Dialog_` CHAR(72) NOT NULL, `Control` CHAR(50) NOT NULL, "
                L"`Type` CHAR(20) NOT NULL, `Text` LONGCHAR LOCALIZABLE PRIMARY KEY `Dialog_`, `Control`)",
                L"INSERT INTO `Control` (`Dialog_`, `Control`, `Type`, `Text`) "
                L"VALUES ('AboutDlg', 'Text', 'ScrollableText', '{\\rtf1 About, not the license.}')",
                L"INSERT INTO `Control` (`Dialog_`, `Control`, `Type`, `Text`) "
                L"VALUES ('LicenseAgreementDlg', 'Title', 'Text', 'End-User License Agreement')",
                L"INSERT INTO `Control` (`Dialog_`, `Control`, `Type`, `Text`) "
                L"VALUES ('LicenseAgreementDlg', 'LicenseText', 'ScrollableText', '{\\rtf1 The terms.}')"});
}

struct LicenseCase {
    const char* name;
    DWORD exit;
    // Compared whole when present, so the row, control and dialog it names are part of what is
    // tested.
    const char* note;  // check's note line, whole; empty: none
    std::function<void(PackageCopy&, Tool&)> make;
};

void PrintTo(const LicenseCase& value, std::ostream* out) { *out << value.name; }

class PackagerLicense : public ::testing::TestWithParam<LicenseCase> {};

// check says which license the sample wizard will show, in a note that changes no exit code.
TEST_P(PackagerLicense, CheckSaysWhichLicenseTheWizardShows) {
    PackageCopy package(L"idt.msi");
    Tool tool;
    // Unlike the cases of PackagerCheck, these start from a bare package, so make has to run add
    // itself before it changes the dialogs.
    GetParam().make(package, tool);
    const HostRun run = tool.Run({L"check", package.Path()});
    EXPECT_EQ(run.exitCode, GetParam().exit) << run.output << run.errors;
    const std::vector<std::string> notes = LinesStarting(run.output, "note: the wizard shows");
    // The list must hold this one line and no other, so a second note about another license fails
    // too. With no note expected, the list must be empty.
    if (*GetParam().note) EXPECT_EQ(notes, std::vector<std::string>{GetParam().note}) << run.output;
    else EXPECT_TRUE(notes.empty()) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackagerLicense,
    ::testing::Values(
        LicenseCase{"None", Done,
                    "note: the wizard shows no license: the package has no license file of its own "
                    "(CorvelUI.license.rtf, CorvelUI.license.txt) nor a ScrollableText control with RTF in its dialogs",
                    Branded({})},
        LicenseCase{"NoneWhenTheDialogsHoldNoRtf", Done,
                    "note: the wizard shows no license: the package has no license file of its own "
                    "(CorvelUI.license.rtf, CorvelUI.license.txt) nor a ScrollableText control with RTF in its dialogs",
                    [](PackageCopy& p, Tool& tool) {
                        Branded({})(p, tool);
                        // The dialogs are put in after add has run, so the note follows what is in
                        // the package when check reads it and not what add saw.
                        AddDialogs(p.Path());
                        // The update covers both ScrollableText controls, so no RTF is left in any
                        // dialog. The license dialog is still there, but its text alone does not
                        // make it count.
                        Edit(p.Path(), {L"UPDATE `Control` SET `Text` = 'See the web site.' WHERE `Type` = 'ScrollableText'"});
                    }},
        LicenseCase{"ThePackages", Done,
                    "note: the wizard shows the package's own license: control LicenseText of dialog LicenseAgreementDlg",
                    [](PackageCopy& p, Tool& tool) {
                        Branded({})(p, tool);
                        AddDialogs(p.Path());
                    }},
        LicenseCase{"OursOverThePackages", Done,
                    "note: the wizard shows the license of its file CorvelUI.license.txt (row CorvelUI_license_txt)",
                    [](PackageCopy& p, Tool& tool) {
                        // The dialogs hold a license as well, and the file of the wizard's own
                        // must win over it, even though it is plain text and theirs is RTF.
                        Branded({{L"CorvelUI.license.txt", "Our terms.\n"}})(p, tool);
                        AddDialogs(p.Path());
                    }},
        LicenseCase{"ThePackagesWhenOursCannotBeShown", Warnings,
                    "note: the wizard shows the package's own license: control LicenseText of dialog LicenseAgreementDlg",
                    [](PackageCopy& p, Tool& tool) {
                        // The file holds nothing but a space and a line break, so there is no
                        // license in it to show and the package's own takes its place. The
                        // unusable file is still warned of, hence Warnings.
                        Branded({{L"CorvelUI.license.rtf", " \r\n"}})(p, tool);
                        AddDialogs(p.Path());
                    }},
        LicenseCase{"NoneFromAnotherUIProgram", Warnings, "",  // warned of as a console program
                    [](PackageCopy& p, Tool& tool) {
                        // The note describes what the sample wizard does, so beside another UI
                        // program check says nothing of a license, although the dialogs hold one.
                        AddAgain({}, L"MinimalUIProgram.exe")(p, tool);
                        AddDialogs(p.Path());
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
