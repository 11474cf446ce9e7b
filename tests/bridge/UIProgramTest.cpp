// The UI program bridge driven as the installer drives it: the proxy DLL and
// the test UI program (as CorvelUI.exe) in a resource folder, a real package,
// the three exports, a real program process and real pipes.

#include "bridge/UIProgramHandler.h"
#include "common/DiagnosticLog.h"
#include "protocol/PipeNames.h"
#include "protocol/UICalls.h"
#include "support/PackageBuilder.h"
#include "support/ProxyInstallation.h"
#include "support/WireBytes.h"

#include <msidefs.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

namespace {

using Installation = ProxyInstallation;

// The UI calls as the program logs them.
std::string InitializeCall(MSIHANDLE handle, const std::wstring& folder, std::uint32_t level, std::uint8_t flag) {
    return Hex(Encode(proxy::UICall::Initialize, static_cast<std::uint32_t>(handle), folder, level, flag));
}
std::string MessageCallHex(std::uint32_t type, std::uint32_t record) {
    return Hex(Encode(proxy::UICall::Message, type, record));
}
const std::string kStartupDoneCall = Hex(Encode(proxy::UICall::StartupDone));
const std::string kShutdownCall = Hex(Encode(proxy::UICall::Shutdown));

TEST(UIProgram, IsStartedWithItsCommandLineAndSentTheInitializeCall) {
    struct Case {
        const wchar_t* limitUi;  // null: not set
        std::uint8_t flag;
    };
    for (const Case& c : {Case{nullptr, 0}, Case{L"", 0}, Case{L"0", 1}, Case{L"1", 1}}) {
        SCOPED_TRACE(c.limitUi ? c.limitUi : L"(unset)");
        PackageBuilder builder;
        if (c.limitUi && *c.limitUi) builder.Property(L"LIMITUI", c.limitUi);
        Installation installation(builder);
        // A package cannot hold an empty value: the installation sets it.
        if (c.limitUi && !*c.limitUi) {
            ASSERT_EQ(0u, MsiSetPropertyW(installation.Handle(), L"LIMITUI", L""));
        }
        installation.Program().WriteScenario({"handshake 0 3"});
        DWORD level = 5;
        EXPECT_EQ(0u, installation.Initialize(level));
        EXPECT_EQ(0u, installation.Shutdown());
        const std::wstring& id = installation.Id();
        EXPECT_THAT(installation.Program().Events("start"),
                    ElementsAre("EmbeddedUI.exe /embeddedui " + std::string(id.begin(), id.end())));
        EXPECT_THAT(installation.Calls(),
                    ElementsAre(InitializeCall(installation.Handle(), installation.Program().Folder(), 5, c.flag),
                                kShutdownCall));
    }
}

TEST(UIProgram, AppliesTheHandshakeAndReturnsAtOnceForTheBasicLevel) {
    Installation installation(PackageBuilder().Property(L"DUP", L"old"));
    installation.Program().WriteScenario(
        {"handshake 7 3", "property DUP first", "property OTHER x y", "property DUP second", "property EMPTY"});
    DWORD level = 5;
    EXPECT_EQ(7u, installation.Initialize(level));
    EXPECT_EQ(3u, level);
    EXPECT_EQ(L"second", installation.Property(L"DUP"));
    EXPECT_EQ(L"x y", installation.Property(L"OTHER"));
    // No request pipe at the basic level: nobody could connect to one.
    proxy::UniqueFile requests(CreateFileW(proxy::RequestPipeName(installation.Id()).c_str(),
                                           GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(requests) << "a request pipe is there";
    EXPECT_EQ(DWORD{ERROR_FILE_NOT_FOUND}, GetLastError());
    EXPECT_EQ(0u, installation.Shutdown());
    // No start-up message: the initialize and the shutdown call only.
    EXPECT_EQ(2u, installation.Calls().size());
}

TEST(UIProgram, ServesRequestsWhileTheStartupMessageWaits) {
    Installation installation(PackageBuilder().Property(L"Greeting", L"hello"));
    installation.Program().WriteScenario({
        "handshake 1602 5",
        "answer-startup 77",
        "wait-message",
        RequestLine(12, kHeldRecord, 0),
        RequestLine(25, kHeldRecord),
        RequestLine(3, kInstallHandle, std::wstring(L"Greeting")),
        RequestLine(23),
        "release-message",
        "sleep 200",
    });
    DWORD level = 5;
    EXPECT_EQ(1602u, installation.Initialize(level));
    EXPECT_EQ(5u, level);

    const std::vector<std::string> calls = installation.Calls();
    ASSERT_GE(calls.size(), 3u);
    const std::string held = installation.Program().Events("message-held").at(0);
    const auto record = static_cast<std::uint32_t>(std::stoul(held));
    EXPECT_EQ(MessageCallHex(INSTALLMESSAGE_SHOWDIALOG, record), calls[1]);
    EXPECT_EQ(kStartupDoneCall, calls[2]);
    EXPECT_THAT(installation.Replies(),
                ElementsAre(Hex(Encode(std::int32_t{0}, std::wstring(L"PrepareDlg"))),
                            Hex(Encode(std::vector<std::wstring>{L"PrepareDlg", L""})),
                            Hex(Encode(std::wstring(L"hello"))),
                            Hex(Encode(static_cast<std::uint32_t>(installation.Handle())))));
    EXPECT_EQ(0u, installation.Shutdown());
}

TEST(UIProgram, ForwardsInstallerMessagesExactlyAndReturnsTheAnswer) {
    Installation installation;
    installation.Program().WriteScenario({"handshake 0 5", "answer-message 2"});
    DWORD level = 5;
    ASSERT_EQ(0u, installation.Initialize(level));
    const UINT error = INSTALLMESSAGE_ERROR | MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON2;
    PMSIHANDLE record = MsiCreateRecord(2);
    EXPECT_EQ(IDCANCEL, installation.Message(error, record));
    EXPECT_EQ(IDCANCEL, installation.Message(INSTALLMESSAGE_PROGRESS, 0));
    EXPECT_EQ(0u, installation.Shutdown());
    const std::vector<std::string> calls = installation.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
                ElementsAre(MessageCallHex(error, static_cast<std::uint32_t>(MSIHANDLE(record))),
                            MessageCallHex(INSTALLMESSAGE_PROGRESS, 0), kShutdownCall));
}

TEST(UIProgram, ShutdownReturnsTheAnswerOnlyAfterTheProgramHasEnded) {
    Installation installation;
    installation.Program().WriteScenario({"handshake 0 3", "answer-shutdown 42", "exit-after-shutdown 1000"});
    DWORD level = 5;
    ASSERT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(42u, installation.Shutdown());
    EXPECT_TRUE(installation.Program().Logged("exit"));
}

TEST(UIProgram, LeavesNoInstallerHandleBehindAfterAFullSession) {
    using Texts = std::vector<std::wstring>;
    {
        Installation installation(PackageBuilder().Property(L"Greeting", L"hi").Binary(L"Blob", PatternBytes(10)));
        installation.Program().WriteScenario({
            "handshake 0 5",
            RequestLine(21, kInstallHandle),
            RequestLine(21, kInstallHandle),
            RequestLine(15, kDatabaseHandle, std::wstring(L"Binary")),
            RequestLine(3, kInstallHandle, std::wstring(L"Greeting")),
            RequestLine(10, kDatabaseHandle, std::wstring(L"Property"), Texts{L"Value"}, Texts{},
                        std::wstring(L"`Property` = 'Greeting'")),
            RequestLine(13, kDatabaseHandle, std::wstring(L"Property"), std::wstring(L"Property"),
                        std::wstring(L"Value"), std::wstring(L"Greeting")),
            RequestLine(9, kInstallHandle, 0),
            RequestLine(23),
        });
        DWORD level = 5;
        ASSERT_EQ(0u, installation.Initialize(level));
        {
            proxy::UniqueMsiHandle record(MsiCreateRecord(1));
            MsiRecordSetStringW(record.get(), 1, L"step");
            EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_ACTIONSTART, record.get()));
        }
        EXPECT_EQ(0u, installation.Shutdown());
        const std::vector<std::string> replies = installation.Replies();
        ASSERT_EQ(8u, replies.size());
        EXPECT_EQ(Hex(Encode(std::int64_t{1})), replies[2]);
        EXPECT_EQ(Hex(Encode(std::wstring(L"hi"))), replies[3]);
        EXPECT_EQ(Hex(Encode(std::vector<Texts>{{L"hi"}})), replies[4]);
        EXPECT_EQ(Hex(Encode(std::wstring(L"hi"))), replies[5]);
        // With the proxy still loaded, the one handle left is the package's own.
        EXPECT_EQ(1u, MsiCloseAllHandles());
    }
}

// A program that fails the proxy in one way, and what the installer sees of it.
struct ProgramFault {
    const char* name;  // what the program does
    std::vector<std::string> scenario;
    DWORD levelBefore;
    UINT initializeAnswer;
    std::optional<DWORD> levelAfter;  // none: not looked at
    std::vector<INT> answers;         // the answers to the messages of messageType, in order
    DWORD shutdownAnswer;
    std::vector<std::string> logged;  // lines of the program's log that show the fault happened
    // Set: the handler the DLL makes is driven directly with these bounds, and
    // proxyLogged are texts of its diagnostic log that tell why.
    std::optional<proxy::UIProgramLimits> limits = std::nullopt;
    std::vector<std::string> proxyLogged = {};
    UINT messageType = INSTALLMESSAGE_INFO;
};

// Short bounds, so that a program that stops answering is given up on soon;
// the product's are UIProgramLimits' defaults.
constexpr proxy::UIProgramLimits kShortBounds{.connectMs = 10000,
                                              .initializeAnswerMs = 1500,
                                              .requestConnectMs = 1500,
                                              .startupAnswerMs = 1500,
                                              .messageAnswerMs = 1500,
                                              .exitWaitMs = 2000};

const Bytes kCutRequest = [] {
    const Bytes request = Request(3, std::uint32_t{1}, std::wstring(L"ProductName"));
    return Bytes(request.begin(), request.begin() + 10);
}();

const ProgramFault kProgramFaults[] = {
    // The ways to fail before the initialize call is answered: MissingUITest.cpp.
    {"NeverConnectsToTheRequestPipe", {"handshake 5 5", "no-request-connect", "sleep 300", "exit 0"}, 0, 5,
     std::nullopt, {}, 0, {"exit"}},
    // It answered, so the installation goes on as for a program that ends there.
    {"AnswersButNeverOpensTheRequestPipe", {"handshake 6 5", "no-request-connect", "sleep -1"}, 0, 6, 5, {0},
     0, {}, kShortBounds,
     {"the program did not connect to the request pipe within its bound",
      "serving: the program did not open the request pipe within its bound; the program is ended"}},
    {"NeverAnswersStartupDone", {"handshake 0 5", "withhold-startup-done"}, 0, 0, 5, {0}, 0,
     {"withholding-startup-done"}, kShortBounds,
     {"start-up: no answer within 1500 ms; the program is ended, and messages answer 0 from now on"}},
    {"DiesInARequest", {"handshake 0 5", SendLine(kCutRequest), "sleep 100", "die"}, 0, 0, std::nullopt, {0},
     0, {"dying"}},
    {"DiesBetweenMessages", {"handshake 0 3", "answer-message 1", "die-on-message 2"}, 0, 0, std::nullopt,
     {1, 0, 0}, 0, {"dying-on-message"}},
    // A report that gets no answer: the program is ended, and this and every
    // later message answer 0, as when it dies between messages.
    {"NeverAnswersAReport", {"handshake 0 3", "answer-message 1", "withhold-message 2"}, 0, 0, 3, {1, 0, 0}, 0,
     {"withholding-message"}, kShortBounds,
     {"messages: no answer to message type 0x04000000 (INFO, a report that asks no one) within 1500 ms; it counts as "
      "unreadable, and this and later messages answer 0",
      "messages: no answer within its bound; the program is ended"}},
    // No fault: a question waits for the person as long as they take, past
    // the reports' bound, and its answer and the next still arrive.
    {"HoldsAQuestionPastTheReportsBound", {"handshake 0 3", "answer-message 6", "hold-message 1 4000"}, 0, 0, 3,
     {6, 6}, 0, {"held-message-answered"}, kShortBounds, {}, INSTALLMESSAGE_ERROR | MB_YESNO},
    // Shutdown ends it after the bound and still answers what it said.
    {"NeverEndsAfterShutdown", {"handshake 0 3", "answer-shutdown 9", "exit-after-shutdown -1"}, 0, 0,
     std::nullopt, {}, 9, {"shutdown-answered"}},
};

void PrintTo(const ProgramFault& fault, std::ostream* out) { *out << fault.name; }

class UIProgramFault : public ::testing::TestWithParam<ProgramFault> {};

// Whatever the program does, the installation goes on, nothing it half said
// reaches the installation, and no program outlives the shutdown.
TEST_P(UIProgramFault, LeavesTheInstallationRunningAndNoProgramBehind) {
    const ProgramFault& fault = GetParam();
    Installation installation(PackageBuilder().Property(L"KEEP", L"kept"));
    installation.Program().WriteScenario(fault.scenario);
    DWORD level = fault.levelBefore;
    if (fault.limits) {
        const TempFolder logFolder;
        const std::wstring logPath = logFolder.Path() + L"proxy.log";
        proxy::OpenDiagnosticLog(logPath);
        {
            proxy::UIProgramHandler handler(installation.Program().ProgramPath(), *fault.limits);
            EXPECT_EQ(fault.initializeAnswer,
                      handler.Initialize(installation.Handle(), installation.Program().Folder().c_str(), &level));
            if (fault.levelAfter) {
                EXPECT_EQ(*fault.levelAfter, level);
            }
            for (std::size_t i = 0; i < fault.answers.size(); ++i)
                EXPECT_EQ(fault.answers[i], handler.HandleMessage(fault.messageType, 0)) << "message " << i + 1;
            EXPECT_EQ(fault.shutdownAnswer, handler.Shutdown());
        }
        proxy::CloseDiagnosticLog();
        const Bytes bytes = ReadFileBytes(logPath);
        const std::string log(bytes.begin(), bytes.end());
        for (const std::string& text : fault.proxyLogged) EXPECT_THAT(log, HasSubstr(text)) << log;
    } else {
        EXPECT_EQ(fault.initializeAnswer, installation.Initialize(level));
        if (fault.levelAfter) {
            EXPECT_EQ(*fault.levelAfter, level);
        }
        for (std::size_t i = 0; i < fault.answers.size(); ++i)
            EXPECT_EQ(fault.answers[i], installation.Message(fault.messageType, 0)) << "message " << i + 1;
        EXPECT_EQ(fault.shutdownAnswer, installation.Shutdown());
    }

    EXPECT_EQ(L"kept", installation.Property(L"KEEP"));
    for (const std::string& line : fault.logged) EXPECT_TRUE(installation.Program().Logged(line)) << line;
    const std::vector<std::string> pids = installation.Program().Events("pid");
    ASSERT_EQ(1u, pids.size()) << "the program ran";
    // Bounded only against a slow end: a program left running never ends.
    proxy::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pids[0])));
    EXPECT_TRUE(!process || WaitForSingleObject(process.get(), 5000) == WAIT_OBJECT_0)
        << "the program outlived the shutdown";
}

INSTANTIATE_TEST_SUITE_P(UIProgramFaults, UIProgramFault, ::testing::ValuesIn(kProgramFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIProgramFaults, AForeignServerOfTheProgramsPipeNeverReceivesTheInitializeCall) {
    Installation installation;
    ProgramFolder intruder(L"Intruder.exe");
    intruder.WriteScenario({"handshake 0 3"});
    StartedProgram foreign = intruder.Start(installation.Id());
    ASSERT_TRUE(intruder.WaitForLog("ui-pipe-created"));
    installation.Program().WriteScenario({"ui-pipe-delay 300", "handshake 4 3"});
    DWORD level = 0;
    EXPECT_EQ(4u, installation.Initialize(level));
    EXPECT_EQ(0u, installation.Shutdown());
    TerminateProcess(foreign.process.get(), 0);
    WaitForSingleObject(foreign.process.get(), 5000);
    EXPECT_THAT(intruder.Events("ui-call"), IsEmpty());
}

TEST(UIProgramFaults, AForeignClientOfTheRequestPipeIsTurnedAway) {
    Installation installation;
    ProgramFolder intruder(L"Intruder.exe");
    intruder.WriteScenario({"no-ui", "connect", "sleep 200", RequestLine(23)});
    // The program asks only once the intruder has connected: the intruder comes first.
    const std::wstring intruderLog = intruder.Folder() + L"Intruder.log";
    installation.Program().WriteScenario({"handshake 0 5", "wait-line " + std::string(intruderLog.begin(), intruderLog.end()) +
                                                               " request-connected",
                                          RequestLine(1, std::wstring(L"ok"), 1)});
    StartedProgram foreign = intruder.Start(installation.Id());
    DWORD level = 0;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(0u, installation.Shutdown());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(foreign.process.get(), 20000));
    EXPECT_THAT(installation.Replies(), ElementsAre(Hex(Encode(std::wstring(L"ok1")))));
    EXPECT_TRUE(intruder.Logged("request-connected"));
    EXPECT_THAT(intruder.Events("reply"), IsEmpty());
}

}  // namespace
