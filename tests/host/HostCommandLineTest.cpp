// The host's command line as a user meets it: a malformed one ends with 1639
// and the usage text (each malformed kind is in the native table
// CommandLineTest); a package that cannot be opened with 1619; a log that
// cannot be written with 1622. Nothing is installed in any of these cases.
// Under Wine, absolute Unix paths are read as Wine maps them.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace hosttest;

namespace {

// The Unix path Wine gives a Windows path; none on Windows.
std::optional<std::wstring> UnixPathOf(const std::wstring& windowsPath) {
    using Map = char*(CDECL*)(const wchar_t*);
    const auto map = reinterpret_cast<Map>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!map) return std::nullopt;
    char* unixPath = map(windowsPath.c_str());
    if (!unixPath) return std::nullopt;
    const std::string bytes(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return std::wstring(bytes.begin(), bytes.end());  // the test's folders have ASCII names
}

TEST(HostCommandLine, MalformedIsRefusedWithUsageAndNothingInstalled) {
    HostTestPackage package;
    // The property first, so that it is never taken for a switch's value.
    const HostRun run = RunHost({package.TargetDirArgument()[0], L"/i", package.Write(), L"/qz"}, package.Temp());
    EXPECT_EQ(run.exitCode, 1639u);
    EXPECT_NE(run.errors.find("/qz"), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("EmbeddedUIHost.exe /i | /x | /f[letters] <package.msi | {ProductCode}>"), std::string::npos) << run.output;
    EXPECT_FALSE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
}

TEST(HostCommandLine, QuestionMarkShowsTheUsageAndSucceeds) {
    const testsupport::TempFolder temp;
    const HostRun run = RunHost({L"/?"}, temp.Path());
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(run.output.find("EmbeddedUIHost.exe /i | /x | /f[letters] <package.msi | {ProductCode}>"), std::string::npos);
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

// A Linux shell's absolute paths, for the package and the log, work as the
// Windows paths Wine maps them to, in both of the host's processes.
TEST(HostCommandLine, UnixPathsOfPackageAndLogAreReadAsWineMapsThem) {
    HostTestPackage package;
    const std::wstring path = package.Write();
    const std::wstring log = package.Temp() + L"..\\host.log";
    const std::optional<std::wstring> unixPackage = UnixPathOf(path);
    const std::optional<std::wstring> unixFolder = UnixPathOf(package.Temp() + L"..\\");
    if (!unixPackage || !unixFolder) GTEST_SKIP() << "Windows maps no Unix paths";
    ASSERT_EQ(unixPackage->front(), L'/');
    const HostRun run =
        RunHost({L"/i", *unixPackage, L"/qn", L"/l", *unixFolder + L"host.log", package.TargetDirArgument()[0]},
                package.Temp());
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_NE(FileText(log).find("exit code 0"), std::string::npos) << FileText(log);
}

// A Unix path that names nothing is refused before anything is opened, and
// the reason says how to write it.
TEST(HostCommandLine, UnixPathsThatNameNothingSayHowToWriteThem) {
    HostTestPackage package;
    const std::wstring path = package.Write();
    if (!UnixPathOf(path)) GTEST_SKIP() << "Windows maps no Unix paths";
    const std::wstring missing = L"/tmp/EmbeddedUIHostTests-" + testsupport::NewGuid();
    for (const auto& [words, told] : std::vector<std::pair<std::vector<std::wstring>, std::string>>{
             {{L"/i", missing + L"/a.msi"}, ": no such file ("},
             {{L"/x", missing + L"/a.msi"}, ": no such file ("},
             {{L"/i", path, L"/l", missing + L"/host.log"}, ": no such folder for the log ("}}) {
        std::vector<std::wstring> arguments = words;
        arguments.push_back(package.TargetDirArgument()[0]);
        const HostRun run = RunHost(arguments, package.Temp());
        EXPECT_EQ(run.exitCode, 1639u) << told;
        EXPECT_NE(run.errors.find(told), std::string::npos) << run.errors;
        // Wine's default prefix maps "/" as Z:.
        EXPECT_NE(run.errors.find("write it as Z:/tmp/EmbeddedUIHostTests-"), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
}

// The switch of the installation's process, given by hand: refused with
// 1639 and a reason, before the package is looked at.
TEST(HostCommandLine, InstallationProcessSwitchByHandIsRefused) {
    HostTestPackage package;
    const std::wstring path = package.Write();
    for (const auto& [word, told] : std::vector<std::pair<std::wstring, std::string>>{
             {L"/installation-process-of-client", "it lacks the client's process and handles"},
             {L"/installation-process-of-client:pid=1;process=2", "not of the form"},
             {L"/installation-process-of-client:pid=1;process=4;log=0;clock=0",
              "the installation's process runs only when EmbeddedUIHost.exe starts it"}}) {
        const HostRun run = RunHost({word, L"/i", path, package.TargetDirArgument()[0]}, package.Temp());
        EXPECT_EQ(run.exitCode, 1639u) << told;
        EXPECT_NE(run.errors.find(told), std::string::npos) << run.errors;
        EXPECT_EQ(run.output.find("EmbeddedUIHost.exe /i | /x"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(package.FileInstalled());
    EXPECT_TRUE(package.TempIsEmpty());
}

}  // namespace
