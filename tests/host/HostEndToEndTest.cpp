// The proxy and the test UI program (shipped as CorvelUI.exe with its
// scenario) in a package, installed through the host: the UI program's
// answer reaches the installation, and the files and registry value land.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"

#include <gtest/gtest.h>

using namespace hosttest;
using namespace testsupport;

namespace {

TEST(HostEndToEnd, ProxyAndUIProgramInstallThePackage) {
    HostTestPackage package;
    const std::string scenario = "handshake 0 5\nproperty HOSTTEST_FROM_UI chosen by the UI program\n";
    package.ProxyWithTestProgram(scenario).RegistryValue(L"FromUI", L"[HOSTTEST_FROM_UI]");
    const std::wstring log = package.Temp() + L"..\\host.log";

    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());

    const Bytes text = ReadFileBytes(log);
    EXPECT_EQ(run.exitCode, 0u) << run.errors << std::string(text.begin(), text.end());
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_EQ(package.InstalledRegistryValue(L"FromUI"), L"chosen by the UI program");
    EXPECT_TRUE(package.TempIsEmpty());
}

// A UI program that ends before it creates its pipe is no UI: the run says so
// on the console and goes on with the installer's own UI, instead of running
// unseen as if the embedded UI had taken over.
TEST(HostEndToEnd, AUIProgramThatNeverConnectsLeavesTheInstallerItsOwnUIAndSaysSo) {
    HostTestPackage package;
    const std::string scenario = "exit-before-ui-pipe 0\n";
    package.ProxyWithTestProgram(scenario);

    const HostRun run = RunHost({L"/i", package.Write(), L"/qb", package.TargetDirArgument()[0]}, package.Temp());

    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_TRUE(package.FileInstalled());
    const std::string console = run.output + run.errors;
    EXPECT_NE(console.find("did not take over"), std::string::npos) << console;
    EXPECT_NE(console.find("own UI at level 3"), std::string::npos) << console;
}

}  // namespace
