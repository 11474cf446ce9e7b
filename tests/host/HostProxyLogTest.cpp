// The host's /l log tells the whole story: with the proxy as the package's
// embedded UI, the proxy's own lines follow in it; a log path the proxy
// cannot write changes nothing about the installation.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "host/HostText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace hosttest;
using namespace testsupport;
using ::testing::HasSubstr;

namespace {

void ShipProxyAndProgram(HostTestPackage& package,
                         const std::string& scenario = "handshake 0 5\nproperty HOSTTEST_FROM_UI chosen by the UI program\n") {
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
    const std::wstring log = package.Temp() + L"..\\host.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    const std::string text = Text(log);
    EXPECT_EQ(run.exitCode, 0u) << run.errors << text;
    EXPECT_THAT(text, HasSubstr("the embedded UI is the proxy: its diagnostic log goes to "));
    EXPECT_THAT(text, HasSubstr("proxy| "));
    EXPECT_THAT(text, HasSubstr("] scan: CorvelUI.exe: no Binary row of its name; taken as the UI program"));
    EXPECT_THAT(text, HasSubstr("] handshake: LIMITUI flag no; result 0, UI level 5, 1 properties set (HOSTTEST_FROM_UI)"));
    EXPECT_THAT(text, HasSubstr("] ShutdownEmbeddedUI answers 0"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("chosen by the UI program")));
    EXPECT_TRUE(package.FileInstalled());
}

// The host's log read while the host runs, until it holds text (bounded).
bool LogShowsWhileRunning(const std::wstring& log, const std::string& text) {
    for (int waited = 0; waited < 20000; waited += 100) {
        if (GetFileAttributesW(log.c_str()) != INVALID_FILE_ATTRIBUTES && Text(log).find(text) != std::string::npos)
            return true;
        Sleep(100);
    }
    return false;
}

// The program holds the installation inside InitializeEmbeddedUI, as a page
// that waits for the user does, until the test has seen the proxy's line
// about it in the host's log: the line is there while the wait lasts.
TEST(HostProxyLog, TheProxysLinesShowWhileTheInstallationWaits) {
    HostTestPackage package;
    const std::wstring go = package.Temp() + L"..\\go.txt";
    ShipProxyAndProgram(package, "handshake 0 5\nconnect\nwait-line " + Narrow(go) + " go\n");
    const std::wstring log = package.Temp() + L"..\\host.log";
    StartedHost host({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    const bool seen = LogShowsWhileRunning(log, "proxy| ");
    const std::string whileWaiting = Text(log);
    const bool connectedSeen = LogShowsWhileRunning(log, "] serving: the program connected after ");
    WriteFileBytes(go, Bytes{'g', 'o', '\n'});
    const HostRun run = host.Finish();
    const std::string text = Text(log);
    EXPECT_TRUE(seen) << whileWaiting;
    EXPECT_TRUE(connectedSeen) << text;
    // The proxy's lines had not ended yet: the installation was still waiting.
    EXPECT_THAT(whileWaiting, ::testing::Not(HasSubstr("] ShutdownEmbeddedUI answers")));
    EXPECT_EQ(run.exitCode, 0u) << run.errors << text;
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_THAT(text, HasSubstr("] ShutdownEmbeddedUI answers 0"));
}

TEST(HostProxyLog, AnUnwritableProxyLogPathInstallsAsUsual) {
    HostTestPackage package;
    ShipProxyAndProgram(package);
    const std::wstring log = package.Temp() + L"..\\host.log";
    const std::wstring unwritable = package.Temp() + L"..\\no such folder\\proxy.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0],
                                 L"EMBEDDEDUIPROXYLOG=" + unwritable},
                                package.Temp());
    const std::string text = Text(log);
    EXPECT_EQ(run.exitCode, 0u) << run.errors << text;
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_EQ(package.InstalledRegistryValue(L"FromUI"), L"chosen by the UI program");
    EXPECT_THAT(text, HasSubstr("proxy| (no diagnostic log was written)"));
}

}  // namespace
