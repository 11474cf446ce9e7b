// The diagnostic log as a package author meets it: the proxy DLL and the test
// UI program in a resource folder, a real package whose EMBEDDEDUIPROXYLOG
// names the log, the three exports, real processes and pipes. Each failure an
// author runs into is diagnosed by one line of the log.

#include "protocol/PipeNames.h"
#include "support/LogLines.h"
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
    // Held in a base class because bases are built in the order listed: PathFor reads this folder
    // while the arguments of ProxyInstallation are still being made. For the same reason it is
    // destroyed after ProxyInstallation.
    TempFolder folder;
};

// The installer's side with the log asked for; logPath null: a file in the log's own folder.
class LoggedInstallation : private LogFolderHolder, public ProxyInstallation {
public:
    // PathFor is called before logPath_ exists, so it may use only its argument and the folder
    // base. Both calls give the same text, which keeps the property in the package and the file
    // read by Log in step.
    explicit LoggedInstallation(PackageBuilder builder = PackageBuilder(), const wchar_t* logPath = nullptr)
        : ProxyInstallation(builder.Property(L"EMBEDDEDUIPROXYLOG", PathFor(logPath))), logPath_(PathFor(logPath)) {}

    const std::wstring& LogPath() const { return logPath_; }
    const std::wstring& LogFolder() const { return folder.Path(); }
    // Reads the file anew on each call. The tests take it after Shutdown, so that the closing
    // lines are included.
    std::string Log() const {
        const Bytes bytes = ReadFileBytes(logPath_);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    // The folder's path already ends in a backslash, so the file name is simply appended.
    std::wstring PathFor(const wchar_t* logPath) const { return logPath ? logPath : folder.Path() + L"proxy.log"; }
    std::wstring logPath_;
};

// Converts character by character without a code page, which suits the ASCII ids, pipe names and
// paths compared here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A real library of the test kit whose header says it was built for x64.
Bytes SixtyFourBitLibrary() {
    Bytes bytes = ReadFileBytes(BinaryFolder() + L"TestUILibrary.dll");
    // The offset of the PE header is stored at 0x3C, so a shorter file has none to read. The bytes
    // then go back unchanged, and the test that needs an x64 library fails at its expected log
    // line.
    if (bytes.size() < 0x40) return bytes;
    // Only the low two of the offset's four bytes are read, enough for a header that starts within
    // the first 64 KB.
    const std::size_t header = bytes[0x3C] | (bytes[0x3D] << 8);
    // The four signature bytes and the two machine bytes after them must lie inside the file
    // before they are written.
    if (header + 6 > bytes.size()) return bytes;
    // The field is little-endian, so the low byte 0x64 comes first.
    bytes[header + 4] = 0x64;  // IMAGE_FILE_MACHINE_AMD64, 0x8664
    bytes[header + 5] = 0x86;
    return bytes;
}

using ExpectedLines = std::function<std::vector<Facts>(const LoggedInstallation&)>;
// Lines that do not depend on the installation.
ExpectedLines Lines(std::vector<Facts> lines) {
    // Captured by value, because the returned function is called long after the parameter is gone.
    return [lines](const LoggedInstallation&) { return lines; };
}

// One way for an installation to go wrong. The scenario scripts the UI program, prepare then
// alters the files on disk, and expected is asked for its lines only after the session is over.
struct FailureCase {
    const char* failure;
    std::vector<std::string> scenario;
    std::function<void(LoggedInstallation&)> prepare;  // may be empty
    // The lines that name the cause, each by its facts; the installation's id
    // and the program's path are known only later.
    ExpectedLines expected;
};

TEST(DiagnosticLog, EachUsualFailureIsNamedByALine) {
    const std::vector<FailureCase> cases = {
        {"the UI program missing from the table", {"handshake 0 5"},
         [](LoggedInstallation& i) { ASSERT_TRUE(DeleteFileW(i.Program().ProgramPath().c_str())); },
         Lines({{"handlers in the chain: 0", "no UI program", "CorvelUI.exe"}})},
        {"the UI program named in the wrong case", {"handshake 0 5"},
         [](LoggedInstallation& i) {
             // A new file, so that the folder lists the name as written.
             const Bytes program = ReadFileBytes(i.Program().ProgramPath());
             ASSERT_TRUE(DeleteFileW(i.Program().ProgramPath().c_str()));
             WriteFileBytes(i.Program().Folder() + L"corvelui.exe", program);
         },
         Lines({{"corvelui.exe", "not the UI program", "left alone", "exactly"},
                {"handlers in the chain: 0", "no UI program", "CorvelUI.exe"}})},
        {"a UI program that is not a program", {},
         [](LoggedInstallation& i) { WriteFileBytes(i.Program().ProgramPath(), Bytes{'M', 'Z', 'n', 'o'}); },
         [](const LoggedInstallation& i) {
             return std::vector<Facts>{{"cannot start", Narrow(i.Program().ProgramPath()), "answers 0 from now on"}};
         }},
        {"a program that ends before it creates its pipe", {"exit-before-ui-pipe 3"}, {},
         [](const LoggedInstallation& i) {
             const std::string pipe = Narrow(wire::UIPipeName(i.Id()));
             return std::vector<Facts>{{"connect", "gave up", "ended without creating", pipe},
                                       {"program ended", "exit code 3"}};
         }},
        {"a program that closes its pipe before the handshake", {"close-before-handshake"}, {},
         Lines({{"handshake", "could not be read whole"}})},
        // The reply proves the server took the connection before the program ends.
        {"a program that never closes the request pipe but ends",
         {"handshake 0 5", RequestLine(23), "exit 7"}, {},
         Lines({{"serving", "connected"}, {"serving", "program ended", "exit code 7"}})},
        // A property name of 2^31 - 1 code units. The program keeps its end
        // of the pipe until the server has let go of it.
        {"a program that sends a request it cannot mean",
         {"handshake 0 5", "send " + ScriptHex(3, kInstallHandle, std::uint32_t{0x7FFFFFFF}), "read-reply"}, {},
         Lines({{"serving", "request 3", "could not be decoded"}})},
        {"a program that dies between messages", {"handshake 0 3", "die-on-message 1"}, {},
         Lines({{"answer to message type 0x04000000", "cannot be read"},
                {"forwarded", "INFO 2", "unreadable answers 2"},
                {"shutdown call", "unreadable"}})},
        {"a program that does not exit after shutdown", {"handshake 0 3", "exit-after-shutdown -1"}, {},
         Lines({{"shutdown", "did not end within 10000 ms", "ended it"}})},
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
        for (const Facts& line : c.expected(installation)) EXPECT_TRUE(HasLineWith(log, line));
        EXPECT_TRUE(HasLineWith(log, {"ShutdownEmbeddedUI answers 0"})) << "the installation went on";
    }
}

// The Binary row carries a library marked as x64, which a 32-bit process cannot load. The log must
// show both steps, the refreshed file and the refused load, while both exports still answer 0
// because the UI program itself works.
TEST(DiagnosticLog, ALibraryOfTheWrongBitnessIsNamedWithItsError) {
    LoggedInstallation installation(PackageBuilder().Binary(L"Wide.dll", SixtyFourBitLibrary()));
    // A file of the same name but with other bytes stands in the folder beforehand; replacing it
    // from the Binary row is what the "refreshed" line reports.
    WriteFileBytes(installation.Program().Folder() + L"Wide.dll", Bytes{'o', 'l', 'd'});
    installation.Program().WriteScenario({"handshake 0 3"});
    DWORD level = 5;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(0u, installation.Shutdown());
    const std::string log = installation.Log();
    EXPECT_TRUE(HasLineWith(log, {"Wide.dll", "refreshed", "Binary row"}));
    // 193 is ERROR_BAD_EXE_FORMAT, the system's answer to loading an image built for another
    // processor type.
    EXPECT_TRUE(HasLineWith(log, {"Wide.dll", "cannot be loaded", "system error 193", "32-bit"}));
}

TEST(DiagnosticLog, EveryDecisionOfAWholeSessionIsThere) {
    LoggedInstallation installation(PackageBuilder().Binary(L"Lib.dll", ReadFileBytes(BinaryFolder() + L"TestUILibrary.dll")));
    WriteFileBytes(installation.Program().Folder() + L"Lib.dll", Bytes{'o', 'l', 'd'});
    // Four requests, of which one (id 255) has no entry.
    const Bytes unknown = Encode(std::int32_t{255});
    const Bytes property = Request(3, std::uint32_t{0}, std::wstring(L"ProductName"));
    installation.Program().WriteScenario({"handshake 0 5", "property EmbeddedUIMessageRecords 1", "answer-message 1",
                                          RequestLine(23), RequestLine(23), SendLine(unknown),
                                          RequestLine(3, kInstallHandle, std::wstring(L"ProductName"))});
    DWORD level = 5;
    ASSERT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(1, installation.Message(INSTALLMESSAGE_ACTIONSTART, 0));
    EXPECT_EQ(0u, installation.Shutdown());
    const std::string log = installation.Log();
    const std::string id = Narrow(installation.Id());
    const std::size_t bytesIn = 2 * Request(23).size() + unknown.size() + property.size();
    std::size_t bytesOut = 0;
    for (const std::string& reply : installation.Replies()) bytesOut += FromHex(reply).size();
    ASSERT_EQ(3u, installation.Replies().size());
    for (const Facts& line : std::vector<Facts>{
             {"InitializeEmbeddedUI", "install handle " + std::to_string(installation.Handle()),
              "running in process " + std::to_string(GetCurrentProcessId()), "CLIENTPROCESSID " + id},
             {"Lib.dll", "refreshed", "Binary row"},
             {"Lib.dll", "loaded", "InitializeEmbeddedUI yes", "EmbeddedUIHandler yes", "ShutdownEmbeddedUI yes"},
             {"Lib.dll", "InitializeEmbeddedUI answered 0"},
             {"CorvelUI.exe", "UI program"},
             {"started", Narrow(installation.Program().ProgramPath()), "EmbeddedUI.exe /embeddedui " + id},
             {"connected to", Narrow(wire::UIPipeName(installation.Id()))},
             {"handshake", "LIMITUI flag no", "result 0", "UI level 5", "EmbeddedUIMessageRecords",
              "message-record call asked for: yes"},
             {"serving", "connected"},
             {"serving", "closed the request pipe", "4 requests", "id 3 x1", "id 23 x2", "higher ids x1",
              "1 without an entry", "bytes in " + std::to_string(bytesIn), "out " + std::to_string(bytesOut)},
             {"chain", "an in-process UI library is in the chain", "the answers are combined"},
             {"InitializeEmbeddedUI answers 0", "UI level 5"},
             {"start-up", "PrepareDlg answered 1", "start-up-done answered 0"},
             {"Lib.dll", "EmbeddedUIHandler", "ACTIONSTART 1"},
             {"forwarded", "ACTIONSTART 1", "answers: 1 x1", "unreadable answers 0"},
             {"Lib.dll", "ShutdownEmbeddedUI answered 0"},
             {"shutdown call answered 0"},
             {"program ended", "exit code 0"},
             {"ShutdownEmbeddedUI answers 0"}})
        EXPECT_TRUE(HasLineWith(log, line));
    // Each line: date, time, thread id, text.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+\] InitializeEmbeddedUI: )")))
        << log;
}

// The installer runs the DLL in a process of its own, apart from the client
// that CLIENTPROCESSID names: the first line names both.
TEST(DiagnosticLog, TheFirstLineNamesTheProcessOfTheDLLAndTheClient) {
    TempFolder logFolder;
    const std::wstring logPath = logFolder.Path() + L"proxy.log";
    Package package =
        PackageBuilder().Property(L"CLIENTPROCESSID", L"4242").Property(L"EMBEDDEDUIPROXYLOG", logPath).Open();
    TempFolder resources;
    EmbeddedUIHost proxy(resources.Path());
    DWORD level = 5;
    EXPECT_EQ(5u, proxy.Initialize(package.Handle(), resources.Path().c_str(), &level));
    EXPECT_EQ(0u, proxy.Shutdown());
    const Bytes bytes = ReadFileBytes(logPath);
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_TRUE(HasLineWith(
        log, {"InitializeEmbeddedUI: ", "running in process " + std::to_string(GetCurrentProcessId()),
              "CLIENTPROCESSID 4242"}));
    EXPECT_TRUE(
        HasLineWith(log, {"no handler can be the UI", "answers the given level 5", "leaves the level unchanged"}));
}

// Sends a different secret along each route: a handshake property, a property set by request, a
// property reply, and the two texts of a message record. The test first proves that each one
// arrived, because a secret that was never sent would be missing from the log too.
TEST(DiagnosticLog, SecretsTheProgramSetsAppearNowhere) {
    LoggedInstallation installation(PackageBuilder().Property(L"STORED_KEY", L"reply-secret-3"));
    // The requests stand between wait-message and release-message because kHeldRecord means
    // something only while a message is being held.
    installation.Program().WriteScenario(
        {"handshake 0 5", "property HANDSHAKE_KEY handshake-secret-51", "property EmbeddedUIMessageRecords 1",
         "wait-message",
         // Request 17 sets a property, 3 answers one, 25 answers the held message's record.
         RequestLine(17, kInstallHandle, std::wstring(L"PASSWORD_PROP"), std::wstring(L"request-secret-17")),
         RequestLine(3, kInstallHandle, std::wstring(L"STORED_KEY")), RequestLine(25, kHeldRecord),
         "release-message"});
    DWORD level = 5;
    ASSERT_EQ(0u, installation.Initialize(level));
    // The message-record call carries the record's text to the program.
    proxy::UniqueMsiHandle record(MsiCreateRecord(1));
    // Field 0 is the record's format text and field 1 a value. They differ so that a leak of
    // either one can be told apart.
    MsiRecordSetStringW(record.get(), 0, L"record-secret-text");
    MsiRecordSetStringW(record.get(), 1, L"field-secret-1");
    (void)installation.Message(INSTALLMESSAGE_INFO, record.get());
    EXPECT_EQ(0u, installation.Shutdown());
    // Read from the installation itself, which shows that the request was carried out and not
    // merely received.
    EXPECT_EQ(L"request-secret-17", PropertyOf(installation.Handle(), L"PASSWORD_PROP"));
    EXPECT_EQ(L"handshake-secret-51", PropertyOf(installation.Handle(), L"HANDSHAKE_KEY"));
    EXPECT_THAT(installation.Replies(), ::testing::Contains(Hex(Encode(std::wstring(L"reply-secret-3")))));
    EXPECT_THAT(installation.Program().Events("ui-message"),
                ::testing::Contains(::testing::AllOf(HasSubstr("record-secret-text"), HasSubstr("field-secret-1"))))
        << "the record's texts reached the program";
    const std::string log = installation.Log();
    EXPECT_TRUE(HasLineWith(log, {"id 3 x1", "id 17 x1", "id 25 x1"}));
    // The name of a handshake property may be logged, so only its value is among the forbidden
    // texts below. For request 17 the name PASSWORD_PROP must stay out as well.
    EXPECT_TRUE(HasLineWith(log, {"properties set", "HANDSHAKE_KEY"}));
    for (const char* secret : {"request-secret-17", "PASSWORD_PROP", "reply-secret-3", "handshake-secret-51",
                               "record-secret-text", "field-secret-1"})
        EXPECT_THAT(log, Not(HasSubstr(secret))) << secret;
}

// A log that cannot be opened must change nothing in the session. Two such paths are tried: a file
// in a folder that does not exist, and a path that names an existing folder instead of a file.
TEST(DiagnosticLog, AnUnwritableLogPathInstallsAsUsual) {
    TempFolder elsewhere;
    const std::wstring unwritable = elsewhere.Path() + L"no such folder\\proxy.log";
    for (const std::wstring& path : {unwritable, elsewhere.Path()}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        LoggedInstallation installation(PackageBuilder(), path.c_str());
        // The scripted answers 1602, 5, 6 and 4 differ from one another and from 0, so a default
        // answer or a mixed-up one would be noticed.
        installation.Program().WriteScenario({"handshake 1602 5", "property FROM_UI chosen", "answer-message 6",
                                              RequestLine(23), "answer-shutdown 4"});
        // Starts at a value other than the scripted 5, so that the check below proves the level
        // was written.
        DWORD level = 2;
        EXPECT_EQ(1602u, installation.Initialize(level));
        EXPECT_EQ(5u, level);
        EXPECT_EQ(L"chosen", PropertyOf(installation.Handle(), L"FROM_UI"));
        // IDYES is 6, the number given to answer-message.
        EXPECT_EQ(IDYES, installation.Message(INSTALLMESSAGE_USER | MB_YESNO, 0));
        EXPECT_EQ(4u, installation.Shutdown());
    }
    // The missing folder was not created for the log's sake either.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(unwritable.c_str()));
}

}  // namespace
