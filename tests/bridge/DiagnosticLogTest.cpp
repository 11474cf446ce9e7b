// The diagnostic log as a package author meets it: the proxy DLL and the test
// UI program in a resource folder, a real package whose EMBEDDEDUIPROXYLOG
// names the log, the three exports, real processes and pipes. Each failure an
// author runs into is diagnosed by one line of the log.

#include "support/PackageBuilder.h"
#include "support/ProxyInstallation.h"
#include "support/ProgramFolder.h"
#include "support/WireBytes.h"
#include "support/uilibrary/EmbeddedUIHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace testsupport;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The log's own folder, made before the installation that writes into it.
struct LogFolderHolder {
    TempFolder folder;
};

// The installer's side with the log asked for; logPath null: a file in the log's own folder.
class LoggedInstallation : private LogFolderHolder, public ProxyInstallation {
public:
    explicit LoggedInstallation(PackageBuilder builder = PackageBuilder(), const wchar_t* logPath = nullptr)
        : ProxyInstallation(builder.Property(L"EMBEDDEDUIPROXYLOG", PathFor(logPath))), logPath_(PathFor(logPath)) {}

    const std::wstring& LogPath() const { return logPath_; }
    const std::wstring& LogFolder() const { return folder.Path(); }
    std::string Log() const {
        const Bytes bytes = ReadFileBytes(logPath_);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    std::wstring PathFor(const wchar_t* logPath) const { return logPath ? logPath : folder.Path() + L"proxy.log"; }
    std::wstring logPath_;
};

// A real library of the test kit whose header says it was built for x64.
Bytes SixtyFourBitLibrary() {
    Bytes bytes = ReadFileBytes(BinaryFolder() + L"TestUILibrary.dll");
    if (bytes.size() < 0x40) return bytes;
    const std::size_t header = bytes[0x3C] | (bytes[0x3D] << 8);
    if (header + 6 > bytes.size()) return bytes;
    bytes[header + 4] = 0x64;  // IMAGE_FILE_MACHINE_AMD64, 0x8664
    bytes[header + 5] = 0x86;
    return bytes;
}

struct FailureCase {
    const char* failure;
    std::vector<std::string> scenario;
    std::function<void(LoggedInstallation&)> prepare;  // may be empty
    std::vector<std::string> expected;                 // lines (parts of them) that name the cause
};

TEST(DiagnosticLog, EachUsualFailureIsNamedByALine) {
    const std::vector<FailureCase> cases = {
        {"the UI program missing from the table", {"handshake 0 5"},
         [](LoggedInstallation& i) { ASSERT_TRUE(DeleteFileW(i.Program().ProgramPath().c_str())); },
         {"scan: done; handlers in the chain: 0; no UI program (no file named CorvelUI.exe)"}},
        {"the UI program named in the wrong case", {"handshake 0 5"},
         [](LoggedInstallation& i) {
             // A new file, so that the folder lists the name as written.
             const Bytes program = ReadFileBytes(i.Program().ProgramPath());
             ASSERT_TRUE(DeleteFileW(i.Program().ProgramPath().c_str()));
             WriteFileBytes(i.Program().Folder() + L"corvelui.exe", program);
         },
         {"scan: corvelui.exe: no Binary row of its name and not the UI program; left alone (names compare exactly"}},
        {"a UI program that is not a program", {},
         [](LoggedInstallation& i) { WriteFileBytes(i.Program().ProgramPath(), Bytes{'M', 'Z', 'n', 'o'}); },
         {"program: cannot start ", "this handler answers 0 from now on"}},
        {"a program that ends before it creates its pipe", {"exit-before-ui-pipe 3"}, {},
         {"connect: gave up after ", "the program ended without creating \\\\.\\pipe\\ToCorvelUI",
          "shutdown: the program ended ", "exit code 3"}},
        {"a program that closes its pipe before the handshake", {"close-before-handshake"}, {},
         {"handshake: the answer could not be read whole"}},
        {"a program that never closes the request pipe but ends",
         {"handshake 0 5", "connect", "sleep 300", "exit 7"}, {},
         {"serving: the program connected after ", "the program ended (exit code 7)"}},
        {"a program that sends a request it cannot mean", {"handshake 0 5", "send 03000000HHHHHHHHFFFFFF7F", "sleep 500"},
         {}, {"request 3 could not be decoded or answered"}},
        {"a program that dies between messages", {"handshake 0 3", "die-on-message 1"}, {},
         {"messages: the answer to message type 0x04000000 cannot be read",
          "unreadable answers 2", "shutdown: the shutdown call answer unreadable"}},
        {"a program that does not exit after shutdown", {"handshake 0 3", "exit-after-shutdown -1"}, {},
         {"shutdown: the program did not end within 10000 ms; ended it"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.failure);
        LoggedInstallation installation;
        installation.Program().WriteScenario(c.scenario);
        if (c.prepare) c.prepare(installation);
        DWORD level = 5;
        (void)installation.Initialize(level);
        (void)installation.Message(INSTALLMESSAGE_INFO, 0);
        (void)installation.Message(INSTALLMESSAGE_INFO, 0);
        (void)installation.Shutdown();
        const std::string log = installation.Log();
        for (const std::string& line : c.expected) EXPECT_THAT(log, HasSubstr(line)) << log;
        EXPECT_THAT(log, HasSubstr("ShutdownEmbeddedUI answers "));
    }
}

TEST(DiagnosticLog, ALibraryOfTheWrongBitnessIsNamedWithItsError) {
    LoggedInstallation installation(PackageBuilder().Binary(L"Wide.dll", SixtyFourBitLibrary()));
    WriteFileBytes(installation.Program().Folder() + L"Wide.dll", Bytes{'o', 'l', 'd'});
    installation.Program().WriteScenario({"handshake 0 3"});
    DWORD level = 5;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(0u, installation.Shutdown());
    const std::string log = installation.Log();
    EXPECT_THAT(log, HasSubstr("scan: Wide.dll: refreshed from Binary row Wide.dll, "));
    EXPECT_THAT(log, HasSubstr("library Wide.dll: cannot be loaded (system error 193: not a library this 32-bit "
                               "process can load"));
}

TEST(DiagnosticLog, EveryDecisionOfAWholeSessionIsThere) {
    LoggedInstallation installation(PackageBuilder().Binary(L"Lib.dll", ReadFileBytes(BinaryFolder() + L"TestUILibrary.dll")));
    WriteFileBytes(installation.Program().Folder() + L"Lib.dll", Bytes{'o', 'l', 'd'});
    installation.Program().WriteScenario({"handshake 0 5", "property EmbeddedUIMessageRecords 1", "answer-message 1",
                                          "request 17000000", "request 17000000", "send FF000000",
                                          "request 03000000HHHHHHHH" + Hex(Encode(std::wstring(L"ProductName")))});
    DWORD level = 5;
    ASSERT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(1, installation.Message(INSTALLMESSAGE_ACTIONSTART, 0));
    EXPECT_EQ(0u, installation.Shutdown());
    const std::string log = installation.Log();
    for (const char* line : {
             "scan: Lib.dll: refreshed from Binary row Lib.dll, ",
             "library Lib.dll: loaded; exports InitializeEmbeddedUI yes, EmbeddedUIHandler yes, ShutdownEmbeddedUI yes",
             "library Lib.dll: InitializeEmbeddedUI answered ",
             "scan: CorvelUI.exe: no Binary row of its name; taken as the UI program",
             "program: started ", "with command line \"EmbeddedUI.exe /embeddedui ",
             "connect: connected to \\\\.\\pipe\\ToCorvelUI",
             "handshake: LIMITUI flag no; result 0, UI level 5, 1 properties set (EmbeddedUIMessageRecords), "
             "message-record call asked for: yes",
             "serving: the program connected after ",
             "the program closed the request pipe; 4 requests (id 3 x1, id 23 x2, higher ids x1), 1 without an entry",
             "start-up: show-dialog PrepareDlg answered 1, start-up-done answered 0",
             "library Lib.dll: EmbeddedUIHandler saw 1 messages: ACTIONSTART 1",
             "messages: forwarded 1 messages: ACTIONSTART 1; answers: 1 x1; unreadable answers 0",
             "library Lib.dll: ShutdownEmbeddedUI answered ",
             "shutdown: the shutdown call answered 0", "shutdown: the program ended ",
             "ShutdownEmbeddedUI answers 0"})
        EXPECT_THAT(log, HasSubstr(line)) << log;
    // Each line: date, time, thread id, text.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+\] InitializeEmbeddedUI: )")))
        << log;
}

TEST(DiagnosticLog, SecretsTheProgramSetsAppearNowhere) {
    LoggedInstallation installation;
    installation.Program().WriteScenario(
        {"handshake 0 5", "property HANDSHAKE_KEY handshake-secret-51", "wait-message",
         // Request 17 sets a property; 25 formats the held message's record.
         "request 11000000HHHHHHHH" + Hex(Encode(std::wstring(L"PASSWORD_PROP"), std::wstring(L"request-secret-17"))),
         "request 19000000RRRRRRRR", "release-message"});
    DWORD level = 5;
    ASSERT_EQ(0u, installation.Initialize(level));
    proxy::UniqueMsiHandle record(MsiCreateRecord(1));
    MsiRecordSetStringW(record.get(), 0, L"record-secret-text");
    (void)installation.Message(INSTALLMESSAGE_INFO, record.get());
    EXPECT_EQ(0u, installation.Shutdown());
    EXPECT_EQ(L"request-secret-17", PropertyOf(installation.Handle(), L"PASSWORD_PROP"));
    EXPECT_EQ(L"handshake-secret-51", PropertyOf(installation.Handle(), L"HANDSHAKE_KEY"));
    const std::string log = installation.Log();
    EXPECT_THAT(log, HasSubstr("id 17 x1"));
    EXPECT_THAT(log, HasSubstr("properties set (HANDSHAKE_KEY)"));
    for (const char* secret : {"request-secret-17", "PASSWORD_PROP", "handshake-secret-51", "record-secret-text", "PrepareDlg\""})
        EXPECT_THAT(log, Not(HasSubstr(secret))) << secret;
}

TEST(DiagnosticLog, AnUnwritableLogPathInstallsAsUsual) {
    TempFolder elsewhere;
    const std::wstring unwritable = elsewhere.Path() + L"no such folder\\proxy.log";
    for (const std::wstring& path : {unwritable, elsewhere.Path()}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        LoggedInstallation installation(PackageBuilder(), path.c_str());
        installation.Program().WriteScenario({"handshake 1602 5", "property FROM_UI chosen", "answer-message 6",
                                              "request 17000000", "answer-shutdown 4"});
        DWORD level = 2;
        EXPECT_EQ(1602u, installation.Initialize(level));
        EXPECT_EQ(5u, level);
        EXPECT_EQ(L"chosen", PropertyOf(installation.Handle(), L"FROM_UI"));
        EXPECT_EQ(IDYES, installation.Message(INSTALLMESSAGE_USER | MB_YESNO, 0));
        EXPECT_EQ(4u, installation.Shutdown());
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(unwritable.c_str()));
}

}  // namespace
