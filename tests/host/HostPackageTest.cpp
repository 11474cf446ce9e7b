// The package's MsiEmbeddedUI table as a user meets it: refused (1620,
// nothing installed, extracted or loaded; each rule is in the native tables
// EmbeddedUIPlanTest and ResourceFileNameTest), absent (installed plainly)
// or there but unreadable (1603, and why).

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace hosttest;
using namespace testsupport;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct RefusedShape {
    const char* name;
    std::vector<std::pair<std::wstring, int>> rows;  // FileName, Attributes; the UI library's bytes in each
    const char* reason;
};

void PrintTo(const RefusedShape& value, std::ostream* out) { *out << value.name; }

class HostRefusedTableTest : public ::testing::TestWithParam<RefusedShape> {};

TEST_P(HostRefusedTableTest, RefusedAsInvalidPackage) {
    UILibraryRecorder recorder;
    HostTestPackage package;
    int key = 0;
    for (const auto& [fileName, attributes] : GetParam().rows)
        package.EmbeddedUI({L"Row" + std::to_wstring(++key), fileName, attributes, std::nullopt, BuiltFile(kUILibrary)});
    const std::wstring path = package.Write();

    const HostRun run = RunHost({L"/i", path, package.TargetDirArgument()[0]}, package.Temp());

    EXPECT_EQ(run.exitCode, 1620u);
    EXPECT_NE(run.errors.find(GetParam().reason), std::string::npos) << run.errors;
    EXPECT_FALSE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
    EXPECT_THAT(recorder.Calls(), ::testing::IsEmpty());
}

// One refusal of the rows together and one of a name that would leave the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostRefusedTableTest,
    ::testing::Values(RefusedShape{"TwoDllRows", {{L"One.dll", 1}, {L"Two.dll", 3}}, "2 rows carry the embedded-UI bit"},
                      RefusedShape{"Backslash", {{L"sub\\UI.dll", 1}}, "holds a path separator"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostPackage, WithoutEmbeddedUITableInstallsPlainly) {
    HostTestPackage package;
    const std::wstring log = package.Temp() + L"..\\host.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
    const Bytes text = ReadFileBytes(log);
    EXPECT_THAT(std::string(text.begin(), text.end()), HasSubstr("without an embedded UI"));
}

// A table by the name whose columns are not the installer's: Wine's
// MsiDatabaseOpenViewW answers 1615 to the host's query (measured). That is
// no package without an embedded UI: the run fails and says why.
TEST(HostPackage, UnreadableEmbeddedUITableFailsTheInstallation) {
    HostTestPackage package;
    package.UnreadableEmbeddedUITable();
    const std::wstring log = package.Temp() + L"..\\host.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    const Bytes bytes = ReadFileBytes(log);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(run.exitCode, 1603u) << run.errors << text;
    EXPECT_THAT(run.errors, AllOf(HasSubstr("MsiEmbeddedUI table cannot be read"), HasSubstr("1615")));
    EXPECT_THAT(text, AllOf(HasSubstr("MsiEmbeddedUI table cannot be read"), HasSubstr("1615")));
    EXPECT_THAT(text, Not(HasSubstr("without an embedded UI")));
    EXPECT_FALSE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
}

}  // namespace
