/*
 * Runs custom actions by name through proxy::RunCustomAction against real installer packages built
 * for the tests, and judges them by the returned number and by the properties they leave in the
 * session. The two must be read together, because 0 is the answer both of a successful action and
 * of one that was passed over. Library actions run from temporary copies, so a global environment
 * first moves the temporary folder, before anything asks the manager for it. The fixture then
 * compares the folder's files before and after a test and counts the installer handles still open.
 */
#include "services/CustomActionRunner.h"
#include "support/PackageBuilder.h"
#include "tempfiles/TempFolderManager.h"

#include <gtest/gtest.h>
#include <msiquery.h>

#include <memory>
#include <set>
#include <string>

using namespace testsupport;

namespace {

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
    // The buffer starts zeroed, so a failed call reads as empty text, just like a property that is
    // not set. It holds up to 259 characters and the terminator.
    wchar_t value[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    MsiGetPropertyW(install, name, value, &size);
    return value;
}

// A counter that no action has set yet is empty text, which _wtoi turns into 0.
int Runs(MSIHANDLE install) { return _wtoi(Property(install, L"CA_RAN").c_str()); }

// All test programs share one temporary folder, and parallel runs of these
// tests make and delete the same kind of files there. This program gets a
// folder of its own, so that the leftover check sees only its own files.
class OwnTemporaryFolder : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = MakeTempFolder();
        // Both variables are set because Windows looks at TMP first and at TEMP after it.
        for (const wchar_t* name : {L"TMP", L"TEMP"}) SetEnvironmentVariableW(name, folder_.c_str());
        // The manager learns its folder once: nothing may have asked it before.
        const std::wstring root = proxy::TempFolderManager::Instance().tempRoot;
        // The made folder's path ends in a separator and the manager's root does not, so the last
        // character is cut off. Case is ignored, as in Windows paths.
        ASSERT_EQ(0, lstrcmpiW(folder_.substr(0, folder_.size() - 1).c_str(), root.c_str())) << root;
    }
    void TearDown() override { RemoveFolder(folder_); }

private:
    std::wstring folder_;
};
// The initializer registers the environment before main starts the tests. GoogleTest owns the
// object and deletes it, so nothing here may.
const ::testing::Environment* const ownTemporaryFolder = ::testing::AddGlobalTestEnvironment(new OwnTemporaryFolder);

// Files of the temporary folder whose names start with the prefix that the
// test actions' Source values give.
std::set<std::wstring> LeftoverFiles() {
    std::set<std::wstring> names;
    const std::wstring folder = proxy::TempFolderManager::Instance().tempRoot;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\Qz*").c_str(), &entry);
    // No match gives this value too, which is then an empty set; there is no search handle to
    // close.
    if (find == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled the entry, so it is stored before the next one is asked
    // for.
    do names.insert(entry.cFileName);
    while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

// The type column's definition is a parameter so that one test can store Type as text and put
// malformed numbers in it, which a SHORT column could not hold.
const std::vector<ColumnDefinition> customActionColumns(const wchar_t* typeColumn) {
    return {{L"Action", L"CHAR(72) NOT NULL"},
            {L"Type", typeColumn},
            {L"Source", L"CHAR(72)"},
            {L"Target", L"CHAR(255)"}};
}

class CustomActionRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PackageBuilder builder;
        builder.Property(L"Greeting", L"hello")
            .Binary(L"QzLib", ReadFileBytes(BinaryFolder() + L"TestCustomActions.dll"))
            .Binary(L"QzJunk", PatternBytes(4096))
            .Table(L"CustomAction", customActionColumns(L"SHORT NOT NULL"), {L"Action"});
        // The low six bits of Type give the kind of action and the higher ones are options. For
        // example 51 + 0x2000 + 0x400 is 9267, and 9267 & 63 is 51 again, so SetGreetingHighBits
        // still sets a property; 1 + 0x400 + 0x800 is 3073, whose low bits are 1, a library from
        // the Binary table.
        const struct {
            const wchar_t* action;
            int type;
            const wchar_t* source;
            const wchar_t* target;
        } rows[] = {
            {L"SetGreeting", 51, L"OUT_PLAIN", L"[Greeting] world"},
            {L"SetGreetingWithOptions", 51 + 0x100, L"OUT_OPTIONS", L"say [Greeting]"},
            {L"SetGreetingHighBits", 51 + 0x2000 + 0x400, L"OUT_HIGH", L"[Greeting]!"},
            {L"It's quoted", 51, L"OUT_QUOTE", L"quoted"},
            {L"RunRecord", 1, L"QzLib", L"RecordRun"},
            {L"RunIgnoringReturn", 1 + 0x40, L"QzLib", L"RecordRun"},
            {L"RunHighBits", 1 + 0x400 + 0x800, L"QzLib", L"RecordRun"},
            {L"RunFixed", 1 + 0x40, L"QzLib", L"FixedAnswer"},
            {L"RunNegative", 1, L"QzLib", L"NegativeAnswer"},
            {L"MissingExport", 1, L"QzLib", L"NoSuchExport"},
            {L"ExportInOtherCase", 1, L"QzLib", L"recordrun"},
            {L"MissingBinary", 1, L"QzMissing", L"RecordRun"},
            {L"NotALibrary", 1, L"QzJunk", L"RecordRun"},
            {L"HandleServer", 1, L"QzLib", L"EmbeddedUIInstallHandleAccessServer"},
            {L"HandleServerLonger", 1, L"QzLib", L"EmbeddedUIInstallHandleAccessServerX"},
            {L"ExeInBinary", 2, L"QzLib", L"RecordRun"},
            {L"ScriptInBinary", 5, L"QzLib", L"RecordRun"},
            {L"JScriptInBinary", 6, L"QzLib", L"RecordRun"},
            {L"LibraryFromFile", 17, L"QzLib", L"RecordRun"},
            {L"ExeInFolder", 34, L"QzLib", L"RecordRun"},
            {L"SetDirectory", 35, L"OUT_DIRECTORY", L"[Greeting]"},
        };
        for (const auto& r : rows)
            builder.Row({std::wstring(r.action), r.type, std::wstring(r.source), std::wstring(r.target)});
        package = std::make_unique<Package>(builder.Open());
        // Taken with the package already open, as it also is at the check in TearDown, so files
        // that opening it may have made count on both sides.
        leftoversBefore = LeftoverFiles();
    }

    void TearDown() override {
        EXPECT_EQ(leftoversBefore, LeftoverFiles()) << "a temporary file was left behind";
        package.reset();
        // MsiCloseAllHandles returns how many handles were still open. The package must be closed
        // first, or its own handle would count as a leak of the runner.
        EXPECT_EQ(0u, MsiCloseAllHandles());
    }

    MSIHANDLE Install() const { return package->Handle(); }

    std::unique_ptr<Package> package;
    std::set<std::wstring> leftoversBefore;
};

TEST_F(CustomActionRunnerTest, PropertyActionsSetTheFormattedText) {
    const struct {
        const wchar_t* action;
        const wchar_t* property;
        const wchar_t* value;
    } cases[] = {
        {L"SetGreeting", L"OUT_PLAIN", L"hello world"},
        {L"SetGreetingWithOptions", L"OUT_OPTIONS", L"say hello"},
        {L"SetGreetingHighBits", L"OUT_HIGH", L"hello!"},
        // The name reaches the query as a bound value, so a quote in it is just a character.
        {L"It's quoted", L"OUT_QUOTE", L"quoted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action);
        // This 0 alone would not show that the action ran; the property's value on the next line
        // does.
        EXPECT_EQ(0, proxy::RunCustomAction(c.action, Install()));
        EXPECT_EQ(c.value, Property(Install(), c.property));
    }
}

TEST_F(CustomActionRunnerTest, LibraryActionsRunTheExportAndAnswerItsValue) {
    // RecordRun counts its runs in CA_RAN, while FixedAnswer and NegativeAnswer leave the counter
    // alone, hence their 0 runs. RunFixed carries 0x40, the option to ignore the return value, and
    // still must answer 1603: the runner hands the value on and leaves the ignoring to its caller.
    const struct {
        const wchar_t* action;
        std::int32_t result;
        int runs;
    } cases[] = {
        {L"RunRecord", 0, 1},        {L"RunIgnoringReturn", 0, 1}, {L"RunHighBits", 0, 1},
        {L"RunFixed", 1603, 0},      {L"RunNegative", -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action);
        // The cases share one session, so the counter keeps growing: it is 1 before the second
        // case and 3 before RunFixed. Only the difference tells about one run.
        const int before = Runs(Install());
        EXPECT_EQ(c.result, proxy::RunCustomAction(c.action, Install()));
        EXPECT_EQ(before + c.runs, Runs(Install()));
    }
    // The export got the install handle as it came, and ran from a temporary
    // copy named from the Source, which is unloaded and gone afterwards.
    EXPECT_EQ(std::to_wstring(Install()), Property(Install(), L"CA_HANDLE"));
    const std::wstring module = Property(Install(), L"CA_MODULE");
    const std::wstring folder = module.substr(0, module.find_last_of(L'\\'));
    EXPECT_EQ(0, lstrcmpiW(proxy::TempFolderManager::Instance().tempRoot.c_str(), folder.c_str())) << module;
    // QzL is the first three characters of the Source QzLib; position 0 means that the path starts
    // with folder and prefix.
    EXPECT_EQ(0u, module.find(folder + L"\\QzL")) << module;
    EXPECT_EQ(nullptr, GetModuleHandleW(module.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(module.c_str()));
}

TEST_F(CustomActionRunnerTest, ActionsThatCannotOrMayNotRunRunNothing) {
    // HandleServer and HandleServerLonger differ by one final letter. The first is recognised by
    // its whole name and passed over with 0; the second is an ordinary export name that the
    // library lacks, so -1.
    const struct {
        const wchar_t* action;
        std::int32_t answer;
    } cases[] = {
        // A library action that cannot run: -1.
        {L"MissingExport", -1}, {L"ExportInOtherCase", -1}, {L"MissingBinary", -1}, {L"NotALibrary", -1},
        {L"HandleServerLonger", -1},
        // Another kind of action, the installer's own handle server, or no such action: 0.
        {L"ExeInBinary", 0}, {L"ScriptInBinary", 0}, {L"JScriptInBinary", 0}, {L"LibraryFromFile", 0},
        {L"ExeInFolder", 0}, {L"SetDirectory", 0}, {L"HandleServer", 0}, {L"NoSuchAction", 0},
        // Names compare exactly, and reach the query as a value.
        {L"runrecord", 0}, {L"RUNRECORD", 0}, {L"setgreeting", 0}, {L"", 0}, {L"RunRecord ", 0},
        {L"x' OR 'a'='a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action);
        EXPECT_EQ(c.answer, proxy::RunCustomAction(c.action, Install()));
    }
    // RecordRun answers 0 as well, so a wrongly matched "runrecord" would pass the loop above. The
    // untouched counter and properties rule that out.
    EXPECT_EQ(0, Runs(Install()));
    EXPECT_EQ(L"", Property(Install(), L"OUT_PLAIN"));
    EXPECT_EQ(L"", Property(Install(), L"OUT_DIRECTORY"));
}

TEST(CustomActionRunner, UnusableTypeTextRunsNothing) {
    PackageBuilder builder;
    builder.Property(L"Greeting", L"hello").Table(L"CustomAction", customActionColumns(L"CHAR(32)"), {L"Action"});
    const struct {
        const wchar_t* type;
        bool sets;
    } cases[] = {
        {L"51", true},          {L"-13", true},  // -13 keeps 51 in its low six bits
        {L"", false},           {L"abc", false},        {L"51x", false},  {L"x51", false},
        {L" 51", false},        {L"51 ", false},        {L"+51", false},  {L"0x33", false},
        {L"51.0", false},       {L"-", false},          {L"--13", false},
        {L"4294967347", false},  // 2^32 + 51: would wrap to 51
        {L"2147483699", false},  // just above the 32-bit range, low bits 51
        {L"-2147483597", true},  // in range: -2^31 + 51
        {L"99999999999999999999999", false},
    };
    // The index gives each case its own action and property, such as Act3 and OUT3, so one session
    // serves them all and no case can pass on the result of another.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        builder.Row({L"Act" + std::to_wstring(i), std::wstring(cases[i].type), L"OUT" + std::to_wstring(i),
                     std::wstring(L"[Greeting]")});
    {
        // Lives in an inner block so that it is closed before the handle count below.
        const Package package = builder.Open();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(testing::Message() << "type text: '" << cases[i].type << "'");
            EXPECT_EQ(0, proxy::RunCustomAction(L"Act" + std::to_wstring(i), package.Handle()));
            EXPECT_EQ(cases[i].sets ? L"hello" : L"",
                      Property(package.Handle(), (L"OUT" + std::to_wstring(i)).c_str()));
        }
    }
    EXPECT_EQ(0u, MsiCloseAllHandles());
}

TEST(CustomActionRunner, PackageWithoutCustomActionTableAnswersZero) {
    {
        const Package package = PackageBuilder().Open();
        EXPECT_EQ(0, proxy::RunCustomAction(L"Anything", package.Handle()));
    }
    // Handle 0 is no session at all, and gets the same answer as a session without the table.
    EXPECT_EQ(0, proxy::RunCustomAction(L"Anything", 0));
    EXPECT_EQ(0u, MsiCloseAllHandles());
}

}  // namespace
