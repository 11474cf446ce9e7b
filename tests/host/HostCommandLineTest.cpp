// The host's command line: every malformed one ends with 1639 and the usage
// text; a package that cannot be opened with 1619; a log that cannot be
// written with 1622. Nothing is installed in any of these cases.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

struct BadCommandLine {
    const char* name;
    std::vector<std::wstring> arguments;  // "PKG" stands for the package's path
    const char* message;
};

void PrintTo(const BadCommandLine& value, std::ostream* out) { *out << value.name; }

class HostCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(HostCommandLineTest, RefusedWithUsageAndNothingInstalled) {
    HostTestPackage package;
    const std::wstring path = package.Write();
    std::vector<std::wstring> arguments = GetParam().arguments;
    for (auto& word : arguments)
        if (word == L"PKG") word = path;
    // First, so that it is never taken for a switch's value.
    arguments.insert(arguments.begin(), package.TargetDirArgument()[0]);

    const HostRun run = RunHost(arguments, package.Temp());

    EXPECT_EQ(run.exitCode, 1639u);
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("EmbeddedUIHost.exe /i <package.msi>"), std::string::npos) << run.output;
    EXPECT_FALSE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCommandLineTest,
    ::testing::Values(BadCommandLine{"OnlyProperties", {}, "no package given"},
                      BadCommandLine{"PackageSwitchWithoutPath", {L"/i"}, "/i needs the path of a package"},
                      BadCommandLine{"TwoPackages", {L"/i", L"PKG", L"-I", L"PKG"}, "more than one /i"},
                      BadCommandLine{"UnknownSwitch", {L"/i", L"PKG", L"/qz"}, "unknown or unsupported switch /qz"},
                      BadCommandLine{"UninstallNotSupported", {L"/x", L"PKG"}, "unknown or unsupported switch /x"},
                      BadCommandLine{"LogWithoutPath", {L"/i", L"PKG", L"/l"}, "/l needs the path of a log file"},
                      BadCommandLine{"StrayWord", {L"/i", L"PKG", L"extra"}, "unexpected argument extra"},
                      BadCommandLine{"PropertyWithoutName", {L"/i", L"PKG", L"=value"}, "not a property name"},
                      BadCommandLine{"PropertyNameWithDash", {L"/i", L"PKG", L"MY-PROP=1"}, "not a property name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostCommandLine, NoArgumentsAtAllShowTheUsage) {
    const testsupport::TempFolder temp;
    const HostRun run = RunHost({}, temp.Path());
    EXPECT_EQ(run.exitCode, 1639u);
    EXPECT_NE(run.output.find("Exit codes:"), std::string::npos);
}

TEST(HostCommandLine, QuestionMarkShowsTheUsageAndSucceeds) {
    const testsupport::TempFolder temp;
    const HostRun run = RunHost({L"/?"}, temp.Path());
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(run.output.find("EmbeddedUIHost.exe /i <package.msi>"), std::string::npos);
    EXPECT_TRUE(run.errors.empty()) << run.errors;
}

TEST(HostCommandLine, MissingPackageIsNotOpened) {
    HostTestPackage package;
    const std::wstring path = package.Write();
    DeleteFileW(path.c_str());
    const HostRun run = RunHost({L"/i", path, package.TargetDirArgument()[0]}, package.Temp());
    EXPECT_EQ(run.exitCode, 1619u);
    EXPECT_NE(run.errors.find("cannot open the package"), std::string::npos) << run.errors;
}

TEST(HostCommandLine, CorruptPackageIsNotOpened) {
    HostTestPackage package;
    const std::wstring path = package.Write();
    testsupport::WriteFileBytes(path, testsupport::PatternBytes(4096));
    const HostRun run = RunHost({L"/i", path, package.TargetDirArgument()[0]}, package.Temp());
    EXPECT_EQ(run.exitCode, 1619u);
    EXPECT_FALSE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
}

TEST(HostCommandLine, UnwritableLogFails) {
    HostTestPackage package;
    const std::wstring path = package.Write();
    const HostRun run =
        RunHost({L"/i", path, L"/l", package.Temp() + L"no such folder\\host.log", package.TargetDirArgument()[0]},
                package.Temp());
    EXPECT_EQ(run.exitCode, 1622u);
    EXPECT_FALSE(package.FileInstalled());
}

TEST(HostCommandLine, SwitchesAreCaseInsensitiveAndQuotedValuesKeepTheirSpaces) {
    HostTestPackage package;
    package.RegistryValue(L"Greeting", L"[GREETING]");
    const std::wstring path = package.Write();
    const HostRun run =
        RunHost({L"-I", path, L"/QN", L"/L*V", package.Temp() + L"..\\host.log", L"GREETING=hello there",
                 package.TargetDirArgument()[0]},
                package.Temp());
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_EQ(package.InstalledRegistryValue(L"Greeting"), L"hello there");
}

}  // namespace
