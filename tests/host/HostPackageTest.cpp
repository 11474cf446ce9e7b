// MsiEmbeddedUI tables the host refuses (1620, nothing installed, nothing
// extracted or loaded) and the package without one (installed plainly).

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace hosttest;
using namespace testsupport;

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

INSTANTIATE_TEST_SUITE_P(
    Cases, HostRefusedTableTest,
    ::testing::Values(
        RefusedShape{"TwoDllRows", {{L"One.dll", 1}, {L"Two.dll", 3}}, "2 rows carry the embedded-UI bit"},
        RefusedShape{"NoDllRow", {{L"Resource.txt", 0}}, "0 rows carry the embedded-UI bit"},
        RefusedShape{"NoExtension", {{L"EmbeddedUI", 1}}, "has no extension"},
        RefusedShape{"OnlyAnExtension", {{L".dll", 1}}, "has no extension"},
        RefusedShape{"Backslash", {{L"sub\\UI.dll", 1}}, "holds a path separator"},
        RefusedShape{"Slash", {{L"sub/UI.dll", 1}}, "holds a path separator"},
        RefusedShape{"ParentFolder", {{L"UI.dll", 1}, {L"..", 0}}, "holds \"..\""},
        RefusedShape{"DotsInside", {{L"UI..dll", 1}}, "holds \"..\""},
        RefusedShape{"Drive", {{L"C:UI.dll", 1}}, "holds a drive"},
        RefusedShape{"DeviceCon", {{L"UI.dll", 1}, {L"CON", 0}}, "is a reserved device name"},
        RefusedShape{"DeviceNulWithExtension", {{L"nul.dll", 1}}, "is a reserved device name"},
        RefusedShape{"DeviceCom1WithExtension", {{L"UI.dll", 1}, {L"COM1.txt", 0}}, "is a reserved device name"},
        RefusedShape{"DeviceLpt1", {{L"lpt1.dll", 1}}, "is a reserved device name"},
        RefusedShape{"SameFileTwice", {{L"UI.dll", 1}, {L"ui.DLL", 0}}, "is used by another row"},
        RefusedShape{"TrailingDot", {{L"UI.dll.", 1}}, "ends in a dot"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostPackage, WithoutEmbeddedUITableInstallsPlainly) {
    HostTestPackage package;
    const std::wstring log = package.Temp() + L"..\\host.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
    const Bytes text = ReadFileBytes(log);
    EXPECT_NE(std::string(text.begin(), text.end()).find("no MsiEmbeddedUI rows"), std::string::npos);
}

}  // namespace
