// The host's /l log tells the whole story: with the proxy as the package's
// embedded UI, the proxy's own lines follow in it; a log path the proxy
// cannot write changes nothing about the installation.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace hosttest;
using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// Ships three rows, of which only the proxy's attributes (3) hold the embedded-UI bit; the program
// and its scenario (0) are plain files beside it. The scenario sets HOSTTEST_FROM_UI, and the
// registry value is formatted from that property at install time, so the installed value shows
// whether the UI's choice reached the installation.
void ShipProxyAndProgram(HostTestPackage& package) {
    const std::string scenario = "handshake 0 5\nproperty HOSTTEST_FROM_UI chosen by the UI program\n";
    package.EmbeddedUI({L"Proxy", L"EmbeddedUIProxy.dll", 3, std::nullopt, BuiltFile(L"EmbeddedUIProxy.dll")})
        .EmbeddedUI({L"Program", L"CorvelUI.exe", 0, std::nullopt, BuiltFile(L"TestUIProgram.exe")})
        .EmbeddedUI({L"Scenario", L"CorvelUI.scenario", 0, std::nullopt, Bytes(scenario.begin(), scenario.end())})
        .RegistryValue(L"FromUI", L"[HOSTTEST_FROM_UI]");
}

std::string Text(const std::wstring& path) {
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(HostProxyLog, TheProxysLinesFollowInTheHostsLog) {
    HostTestPackage package;
    ShipProxyAndProgram(package);
    // The log lies beside the temporary folder, not in it: Temp\..\host.log is host.log in the
    // package's work folder.
    const std::wstring log = package.Temp() + L"..\\host.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    const std::string text = Text(log);
    EXPECT_EQ(run.exitCode, 0u) << run.errors << text;
    EXPECT_THAT(text, HasSubstr("the embedded UI is the proxy: its diagnostic log goes to "));
    EXPECT_THAT(text, HasSubstr("proxy| "));
    EXPECT_THAT(text, HasSubstr("] scan: CorvelUI.exe: no Binary row of its name; taken as the UI program"));
    // These numbers come from the scenario: "handshake 0 5" gives result 0 and UI level 5, and its
    // single property line gives the one property.
    EXPECT_THAT(text, HasSubstr("] handshake: LIMITUI flag no; result 0, UI level 5, 1 properties set (HOSTTEST_FROM_UI)"));
    EXPECT_THAT(text, HasSubstr("] ShutdownEmbeddedUI answers 0"));
    // The log names the property but must not show its value.
    EXPECT_THAT(text, ::testing::Not(HasSubstr("chosen by the UI program")));
    EXPECT_TRUE(package.FileInstalled());
}

TEST(HostProxyLog, AnUnwritableProxyLogPathInstallsAsUsual) {
    HostTestPackage package;
    ShipProxyAndProgram(package);
    const std::wstring log = package.Temp() + L"..\\host.log";
    // The folder in this path does not exist, so the file cannot be created.
    const std::wstring unwritable = package.Temp() + L"..\\no such folder\\proxy.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0],
                                 L"EMBEDDEDUIPROXYLOG=" + unwritable},
                                package.Temp());
    const std::string text = Text(log);
    EXPECT_EQ(run.exitCode, 0u) << run.errors << text;
    EXPECT_TRUE(package.FileInstalled());
    // The proxy and the UI program still did their work without the log: the property set by the
    // scenario arrived in the registry.
    EXPECT_EQ(package.InstalledRegistryValue(L"FromUI"), L"chosen by the UI program");
    EXPECT_THAT(text, HasSubstr("proxy| (no diagnostic log was written)"));
}

}  // namespace
