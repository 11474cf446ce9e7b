// The host's /l log tells the whole story: with the proxy as the package's
// embedded UI, the proxy's own lines follow in it; a log path the proxy
// cannot write changes nothing about the installation.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "host/HostText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace hosttest;
using namespace testsupport;
using ::testing::HasSubstr;

namespace {

void ShipProxyAndProgram(HostTestPackage& package,
                         const std::string& scenario = "handshake 0 5\nproperty HOSTTEST_FROM_UI chosen by the UI program\n") {
    package.ProxyWithTestProgram(scenario).RegistryValue(L"FromUI", L"[HOSTTEST_FROM_UI]");
}

TEST(HostProxyLog, TheProxysLinesFollowInTheHostsLog) {
    HostTestPackage package;
    ShipProxyAndProgram(package);
    const std::wstring log = package.Temp() + L"..\\host.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    const std::string text = FileText(log);
    EXPECT_EQ(run.exitCode, 0u) << run.errors << text;
    EXPECT_THAT(text, HasSubstr("the embedded UI is the proxy: its diagnostic log goes to "));
    EXPECT_THAT(text, HasSubstr("proxy| "));
    EXPECT_THAT(text, HasSubstr("] scan: CorvelUI.exe: no Binary row of its name; taken as the UI program"));
    EXPECT_THAT(text, HasSubstr("] handshake: LIMITUI flag no; result 0, UI level 5, 1 properties set (HOSTTEST_FROM_UI)"));
    EXPECT_THAT(text, HasSubstr("] ShutdownEmbeddedUI answers 0"));
    // The proxy names the properties but keeps their values to itself (the
    // host's hand-off line shows them, as the installer's own log does).
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("proxy| ") != std::string::npos) EXPECT_THAT(line, ::testing::Not(HasSubstr("chosen by the UI program")));
    EXPECT_TRUE(package.FileInstalled());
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
    const bool seen = FileShows(log, "proxy| ");
    const std::string whileWaiting = FileText(log);
    const bool connectedSeen = FileShows(log, "] serving: the program connected after ");
    WriteFileBytes(go, Bytes{'g', 'o', '\n'});
    const HostRun run = host.Finish();
    const std::string text = FileText(log);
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
    const std::string text = FileText(log);
    EXPECT_EQ(run.exitCode, 0u) << run.errors << text;
    EXPECT_TRUE(package.FileInstalled());
    EXPECT_EQ(package.InstalledRegistryValue(L"FromUI"), L"chosen by the UI program");
    EXPECT_THAT(text, HasSubstr("proxy| (no diagnostic log was written)"));
}

}  // namespace
