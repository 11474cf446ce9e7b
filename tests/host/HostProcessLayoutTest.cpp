// Where the host runs the installation. By default, as on Windows, in a
// process of its own, apart from the client that CLIENTPROCESSID names: the
// log names both, the proxy and its UI program install through it, the
// client passes on the console and the exit code, and ending the client ends
// the installation. /oneprocess keeps everything in one process, for
// comparison.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "host/HostText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace hosttest;
using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// The package with the proxy and the test UI program playing scenario.
struct ProxyPackage {
    HostTestPackage package;
    std::wstring path;
    std::wstring log = package.Temp() + L"..\\host.log";

    explicit ProxyPackage(const std::string& scenario) {
        package.ProxyWithTestProgram(scenario).RegistryValue(L"FromUI", L"[HOSTTEST_FROM_UI]");
        path = package.Write();
    }
    std::vector<std::wstring> Arguments(const std::vector<std::wstring>& extra = {}) const {
        std::vector<std::wstring> arguments = {L"/i", path, L"/l", log, package.TargetDirArgument()[0]};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
};

// The ids of the log's line "client process N, installation process M".
struct ProcessIds {
    DWORD client = 0;
    DWORD installation = 0;
};

std::optional<ProcessIds> IdsIn(const std::string& log) {
    std::smatch found;
    if (!std::regex_search(log, found, std::regex("client process (\\d+), installation process (\\d+)")))
        return std::nullopt;
    return ProcessIds{static_cast<DWORD>(std::stoul(found[1])), static_cast<DWORD>(std::stoul(found[2]))};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct LayoutCase {
    const char* name;
    std::vector<std::wstring> switches;
    bool twoProcesses;
};

void PrintTo(const LayoutCase& value, std::ostream* out) { *out << value.name; }

class HostProcessLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HostProcessLayoutTest, TheLogNamesBothProcessesAndTheProxyInstallsThroughIt) {
    const LayoutCase& c = GetParam();
    const ProxyPackage product("handshake 0 5\nproperty HOSTTEST_FROM_UI chosen by the UI program\n");
    StartedHost host(product.Arguments(c.switches), product.package.Temp());
    const DWORD client = host.Id();
    const HostRun run = host.Finish();
    const std::string log = FileText(product.log);

    EXPECT_EQ(run.exitCode, 0u) << run.errors << log;
    EXPECT_TRUE(product.package.FileInstalled());
    EXPECT_EQ(product.package.InstalledRegistryValue(L"FromUI"), L"chosen by the UI program");
    // What the installation's process printed reached the client's console.
    EXPECT_THAT(run.output, HasSubstr("install: package " + Narrow(product.path)));
    EXPECT_THAT(run.output, HasSubstr("EmbeddedUIHost: install, embedded UI EmbeddedUIProxy.dll, exit code 0"));
    EXPECT_TRUE(product.package.TempIsEmpty());

    const std::optional<ProcessIds> ids = IdsIn(log);
    ASSERT_TRUE(ids) << log;
    EXPECT_EQ(ids->client, client);
    const std::string clientId = std::to_string(client);
    if (c.twoProcesses) {
        EXPECT_NE(ids->installation, client);
        EXPECT_THAT(log, HasSubstr("property CLIENTPROCESSID = \"" + clientId + "\", the client's process id (this is process " +
                                   std::to_string(ids->installation) + ")"));
        EXPECT_THAT(log, HasSubstr("the installation's process " + std::to_string(ids->installation) +
                                   " ended with exit code 0"));
    } else {
        EXPECT_EQ(ids->installation, client);
        EXPECT_THAT(log, HasSubstr("property CLIENTPROCESSID = \"" + clientId + "\", the client's process id (this process's own)"));
    }
    // One log, in order, whichever process wrote the line: the client's
    // command line first, the proxy's lines inside, stamps that never go back.
    const std::vector<std::string> lines = Lines(log);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr("command line: "));
    EXPECT_THAT(lines[1], HasSubstr("client process " + clientId + ", installation process "));
    EXPECT_THAT(log, HasSubstr("] handshake: LIMITUI flag no; result 0, UI level 5"));
    double previous = 0;
    for (const std::string& line : lines) {
        const double stamp = std::stod(line);
        EXPECT_GE(stamp, previous) << line;
        previous = stamp;
    }
    EXPECT_THAT(lines.back(), HasSubstr("exit code 0"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostProcessLayoutTest,
                         ::testing::Values(LayoutCase{"TwoProcessesByDefault", {}, true},
                                           LayoutCase{"OneProcessForComparison", {L"/oneprocess"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The processes that process id started, as the system lists them now.
std::vector<DWORD> ChildrenOf(DWORD id) {
    std::vector<DWORD> children;
    const proxy::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ParentProcessID == id) children.push_back(entry.th32ProcessID);
    return children;
}

// The UI program holds the installation inside InitializeEmbeddedUI, as a
// page that waits for the user does, while one of the host's two processes
// is ended from outside.
struct EndedCase {
    const char* name;
    bool endClient;  // the client, or else the installation's process
};

void PrintTo(const EndedCase& value, std::ostream* out) { *out << value.name; }

class HostProcessEndedTest : public ::testing::TestWithParam<EndedCase> {};

TEST_P(HostProcessEndedTest, TheOtherProcessEndsOrTellsIt) {
    const EndedCase& c = GetParam();
    const TempFolder signals;
    const std::wstring release = signals.Path() + L"go.txt";
    const ProxyPackage product("handshake 0 5\nconnect\nwait-line " + Narrow(release) + " go\n");
    StartedHost host(product.Arguments(), product.package.Temp());
    ASSERT_TRUE(FileShows(product.log, "] serving: the program connected after ")) << FileText(product.log);
    const std::optional<ProcessIds> ids = IdsIn(FileText(product.log));
    ASSERT_TRUE(ids);
    ASSERT_NE(ids->installation, ids->client);
    const proxy::UniqueHandle installation(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, ids->installation));
    ASSERT_TRUE(installation);
    std::vector<proxy::UniqueHandle> programs;
    for (const DWORD child : ChildrenOf(ids->installation))
        programs.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, child));

    if (c.endClient) {
        host.End(7);
        // A generous hang guard: the job, or the installation's own watch, ends it at once.
        EXPECT_EQ(WaitForSingleObject(installation.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    } else {
        ASSERT_TRUE(TerminateProcess(installation.get(), 7));
    }
    const HostRun run = host.Finish();
    // Let the UI program's script go on, and wait (bounded) for it to end too.
    WriteFileBytes(release, Bytes{'g', 'o', '\n'});
    for (const proxy::UniqueHandle& program : programs) {
        if (!program) continue;
        EXPECT_EQ(WaitForSingleObject(program.get(), 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    }

    EXPECT_EQ(run.exitCode, 7u);
    EXPECT_FALSE(product.package.FileInstalled());
    if (!c.endClient) {
        // The client tells what the installation's process could not.
        const std::string told = "the installation's process ended with exit code 7 (0x00000007) before it had finished";
        EXPECT_THAT(run.errors, HasSubstr(told));
        EXPECT_THAT(run.output, HasSubstr("EmbeddedUIHost: unfinished, UI unknown, exit code 7"));
        const std::string log = FileText(product.log);
        EXPECT_THAT(log, HasSubstr("error: " + told));
        EXPECT_THAT(Lines(log).back(), HasSubstr("exit code 7"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostProcessEndedTest,
                         ::testing::Values(EndedCase{"ClientEndedEndsTheInstallation", true},
                                           EndedCase{"InstallationEndedIsToldByTheClient", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
