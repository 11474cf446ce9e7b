// The UI program bridge driven as the installer drives it: the proxy DLL and
// the test UI program (as CorvelUI.exe) in a resource folder, a real package,
// the three exports, a real program process and real pipes.

#include "bridge/UIProgramHandler.h"
#include "common/DiagnosticLog.h"
#include "protocol/PipeNames.h"
#include "protocol/UICalls.h"
#include "support/LogLines.h"
#include "support/PackageBuilder.h"
#include "support/ProxyInstallation.h"
#include "support/RequestPackage.h"
#include "support/TimeFactor.h"
#include "support/WireBytes.h"

#include <msidefs.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Bytes = std::vector<std::uint8_t>;

namespace {

using Installation = ProxyInstallation;

// The UI calls as the program logs them.
std::string InitializeCall(MSIHANDLE handle, const std::wstring& folder, std::uint32_t level, std::uint8_t flag) {
    return Hex(Encode(wire::UICall::Initialize, static_cast<std::uint32_t>(handle), folder, level, flag));
}
std::string MessageCallHex(std::uint32_t type, std::uint32_t record) {
    return Hex(Encode(wire::UICall::Message, type, record));
}
const std::string kStartupDoneCall = Hex(Encode(wire::UICall::StartupDone));
const std::string kShutdownCall = Hex(Encode(wire::UICall::Shutdown));

TEST(UIProgram, IsStartedWithItsCommandLineAndSentTheInitializeCall) {
    struct Case {
        const wchar_t* limitUi;  // null: not set
        std::uint8_t flag;
    };
    // The flag tells whether LIMITUI has a text, whatever that text says: unset and empty give 0,
    // and "0" gives 1 just as "1" does.
    for (const Case& c : {Case{nullptr, 0}, Case{L"", 0}, Case{L"0", 1}, Case{L"1", 1}}) {
        SCOPED_TRACE(c.limitUi ? c.limitUi : L"(unset)");
        PackageBuilder builder;
        if (c.limitUi && *c.limitUi) builder.Property(L"LIMITUI", c.limitUi);
        Installation installation(builder);
        // A package cannot hold an empty value: the installation sets it.
        if (c.limitUi && !*c.limitUi) {
            ASSERT_EQ(0u, MsiSetPropertyW(installation.Handle(), L"LIMITUI", L""));
        }
        // The two numbers of the handshake are the answer Initialize returns and the new level. At
        // level 3 no start-up message is sent, so the program receives just the initialize and the
        // shutdown call.
        installation.Program().WriteScenario({"handshake 0 3"});
        DWORD level = 5;
        EXPECT_EQ(0u, installation.Initialize(level));
        EXPECT_EQ(0u, installation.Shutdown());
        const std::wstring& id = installation.Id();
        EXPECT_THAT(installation.Program().Events("start"),
                    ElementsAre("EmbeddedUI.exe /embeddedui " + std::string(id.begin(), id.end())));
        // The call carries the 5 that went in; the 3 from the handshake arrives too late to appear
        // here.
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
    proxy::UniqueFile requests(CreateFileW(wire::RequestPipeName(installation.Id()).c_str(),
                                           GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(requests) << "a request pipe is there";
    EXPECT_EQ(DWORD{ERROR_FILE_NOT_FOUND}, GetLastError());
    EXPECT_EQ(0u, installation.Shutdown());
    // No start-up message: the initialize and the shutdown call only.
    EXPECT_EQ(2u, installation.Calls().size());
}

TEST(UIProgram, ServesRequestsWhileTheStartupMessageWaits) {
    Installation installation(PackageBuilder().Property(L"Greeting", L"hello"));
    // The requests between wait-message and release-message are made while the start-up message is
    // unanswered and the installer's side waits for that answer. Were requests served only
    // afterwards, program and installer would wait for each other.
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
    // The handshake's 1602 comes back, not the 77 given to the start-up message.
    EXPECT_EQ(1602u, installation.Initialize(level));
    EXPECT_EQ(5u, level);

    const std::vector<std::string> calls = installation.Calls();
    ASSERT_GE(calls.size(), 3u);
    // The record's handle number is not known in advance, so the expected call is built from the
    // number the program logged when it held the message.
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
    // A message type is one number made of the kind, the buttons, the icon and the default button.
    // The expected call below uses the whole number, so a bridge that masked out a part would
    // fail.
    const UINT error = INSTALLMESSAGE_ERROR | MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON2;
    PMSIHANDLE record = MsiCreateRecord(2);
    EXPECT_EQ(IDCANCEL, installation.Message(error, record));
    // Record 0 is forwarded like the other: a message without a record is still sent and answered.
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
    // The program answers the shutdown with 42 and lingers before it ends. If Shutdown returned
    // with the answer, the log would not hold "exit" yet when it is looked at.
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
            // The block closes the test's own record before the count below; otherwise it would be
            // taken for a handle the proxy left.
            proxy::UniqueMsiHandle record(MsiCreateRecord(1));
            MsiRecordSetStringW(record.get(), 1, L"step");
            EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_ACTIONSTART, record.get()));
        }
        EXPECT_EQ(0u, installation.Shutdown());
        const std::vector<std::string> replies = installation.Replies();
        // Eight requests, eight replies. Index 2 is the answer to request 15 for the Binary table
        // with its one stream, and 3 to 5 give the property, the table read and the single-value
        // lookup. The replies to 21, 9 and 23 are not compared.
        ASSERT_EQ(8u, replies.size());
        EXPECT_EQ(Hex(Encode(std::int64_t{1})), replies[2]);
        EXPECT_EQ(Hex(Encode(std::wstring(L"hi"))), replies[3]);
        EXPECT_EQ(Hex(Encode(std::vector<Texts>{{L"hi"}})), replies[4]);
        EXPECT_EQ(Hex(Encode(std::wstring(L"hi"))), replies[5]);
        // With the proxy still loaded, the one handle left is the package's own.
        EXPECT_EQ(1u, MsiCloseAllHandles());
    }
}

// The preparation a program asks for in its answer, and what of it runs.
struct PreparationCase {
    const char* name;
    std::vector<std::string> scenario;
    // The installer costs before InitializeEmbeddedUI, as a host that costs first does.
    bool costedBefore;
    // Each asked name with its outcome: a result, "any" (ran, whatever it
    // answered), "skipped" or "refused"; empty: no report at all.
    std::vector<std::pair<std::string, std::string>> report;
    // Main's own cost through the requests afterwards (kilobytes; 0 while not costed).
    std::string featureCost;
    std::vector<std::pair<std::wstring, std::wstring>> properties;  // as the installation holds them afterwards
    std::vector<Facts> logged;
    std::function<void(PackageBuilder&)> package = nullptr;
};

// The name's pattern in the DLL's report and in the kit's line for it.
std::string ReportPattern(const std::pair<std::string, std::string>& entry) {
    const auto& [name, outcome] = entry;
    return name + "=" + (outcome == "any" ? "[0-9]+" : outcome);
}
std::string KitPattern(const std::pair<std::string, std::string>& entry) {
    const auto& [name, outcome] = entry;
    if (outcome == "skipped") return name + " Skipped 0";
    if (outcome == "refused") return name + " Refused 0";
    return name + " Ran " + (outcome == "any" ? "[0-9]+" : outcome);
}

const std::vector<std::pair<std::string, std::string>> kBeforeFirstDialog = {
    {"FindRelatedProducts", "0"}, {"AppSearch", "0"},    {"CCPSearch", "0"},
    {"CostInitialize", "0"},      {"FileCost", "0"},     {"CostFinalize", "0"},
    // Wine 8 answers 1626 (not run) when no related product was found.
    {"MigrateFeatureStates", "any"}};

const PreparationCase kPreparations[] = {
    {"TheAskedActionsRunInOrderAndCostsCanBeRead",
     {"handshake 0 5", "prepare before-first-dialog", "typed-preparation Main"},
     false,
     kBeforeFirstDialog,
     "1024",
     {{L"CostingComplete", L"1"}},
     {{"prepare: FindRelatedProducts ran, MsiDoActionW answered 0, ", " ms"},
      {"prepare: CostFinalize ran, MsiDoActionW answered 0, ", " ms"},
      {"prepare: 7 actions asked for; the report in EmbeddedUIPrepared: FindRelatedProducts=0;"}}},
    {"ANameOutsideTheSetIsRefusedAndNeverRun",
     {"handshake 0 5", "prepare CostInitialize;SetIt;costfinalize;FileCost;CostFinalize", "typed-preparation Main"},
     false,
     {{"CostInitialize", "0"}, {"SetIt", "refused"}, {"costfinalize", "refused"}, {"FileCost", "0"},
      {"CostFinalize", "0"}},
     "1024",
     // SetIt, a custom action of the package, would set it.
     {{L"SET_BY_ACTION", L""}},
     {{"prepare: SetIt refused: only actions that change nothing on the system may be asked for; never run"}}},
    {"AnActionWhoseEffectIsThereIsSkipped",
     {"handshake 0 5", "prepare FindRelatedProducts;CCPSearch;CostInitialize;FileCost;CostFinalize;AppSearch;AppSearch",
      "typed-preparation Main"},
     true,
     {{"FindRelatedProducts", "skipped"}, {"CCPSearch", "skipped"}, {"CostInitialize", "skipped"},
      {"FileCost", "skipped"}, {"CostFinalize", "skipped"}, {"AppSearch", "0"}, {"AppSearch", "skipped"}},
     // Costed once: a second FileCost would count the file twice.
     "1024",
     {},
     {{"prepare: FindRelatedProducts skipped: a property of the Upgrade table's ActionProperty column is set"},
      {"prepare: CCPSearch skipped: CCP_Success is set"},
      {"prepare: CostInitialize skipped: CostingComplete is set: costing has begun"},
      {"prepare: FileCost skipped: CostingComplete is 1: costing is finished"},
      {"prepare: AppSearch skipped: this preparation has already run it"}},
     [](PackageBuilder& builder) {
         builder
             .Table(L"Upgrade",
                    {{L"UpgradeCode", L"CHAR(38) NOT NULL"}, {L"VersionMin", L"CHAR(20)"}, {L"VersionMax", L"CHAR(20)"},
                     {L"Language", L"CHAR(255)"}, {L"Attributes", L"LONG NOT NULL"}, {L"Remove", L"CHAR(255)"},
                     {L"ActionProperty", L"CHAR(72) NOT NULL"}},
                    {L"UpgradeCode", L"VersionMin", L"VersionMax", L"Language", L"Attributes"})
             .Row({NewGuid(), std::wstring(L"1.0.0"), Null{}, Null{}, 256, Null{}, std::wstring(L"OLDFOUND")})
             // What the searches found before: a related product, a found qualifying product.
             .Property(L"OLDFOUND", NewGuid())
             .Property(L"CCP_Success", L"1");
     }},
    {"NoAskRunsNothingAndSetsNoReport",
     {"handshake 0 5", "typed-preparation Main"},
     false,
     {},
     "0",
     {{L"CostingComplete", L""}, {L"EmbeddedUIPrepare", L""}},
     {}},
    {"AnAnswerAtTheBasicLevelPreparesNothing",
     {"handshake 0 3", "prepare before-first-dialog"},
     false,
     {},
     "",
     // The pair is set as any property of the answer is.
     {{L"CostingComplete", L""},
      {L"EmbeddedUIPrepare",
       L"FindRelatedProducts;AppSearch;CCPSearch;CostInitialize;FileCost;CostFinalize;MigrateFeatureStates"}},
     {{"handshake: UI level 3 (basic), so no request pipe and no start-up messages; the preparation asked for is "
       "not run"}}},
};

void PrintTo(const PreparationCase& c, std::ostream* out) { *out << c.name; }

class UIProgramPreparation : public ::testing::TestWithParam<PreparationCase> {};

// The actions run before the first request and the start-up messages, as the
// program asked; the report names each one's outcome in the asked order, the
// kit reads it, and the diagnostic log tells each action, its outcome and time.
TEST_P(UIProgramPreparation, RunsWhatWasAskedForBeforeServing) {
    const PreparationCase& c = GetParam();
    const TempFolder logFolder;
    const std::wstring logPath = logFolder.Path() + L"proxy.log";
    PackageBuilder builder = RequestPackage();
    builder.Property(L"EMBEDDEDUIPROXYLOG", logPath);
    if (c.package) c.package(builder);
    Installation installation(builder);
    if (c.costedBefore) {
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            ASSERT_EQ(0u, MsiDoActionW(installation.Handle(), action));
    }
    installation.Program().WriteScenario(c.scenario);
    DWORD level = 5;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(0u, installation.Shutdown());

    std::string report;
    std::vector<std::string> kitLines;
    for (const auto& entry : c.report) {
        report += (report.empty() ? "" : ";") + ReportPattern(entry);
        kitLines.push_back(KitPattern(entry));
    }
    const std::wstring reported = installation.Property(L"EmbeddedUIPrepared");
    EXPECT_TRUE(std::regex_match(std::string(reported.begin(), reported.end()), std::regex(report)))
        << std::string(reported.begin(), reported.end());
    for (const auto& [name, value] : c.properties)
        EXPECT_EQ(installation.Property(name.c_str()), value) << std::string(name.begin(), name.end());

    const std::vector<std::string> prepared = installation.Program().Events("prepared");
    if (c.featureCost.empty()) {
        EXPECT_THAT(prepared, IsEmpty()) << "no requests at the basic level";
    } else {
        if (kitLines.empty()) kitLines.push_back("none");
        ASSERT_EQ(prepared.size(), kitLines.size());
        for (std::size_t i = 0; i < prepared.size(); ++i)
            EXPECT_TRUE(std::regex_match(prepared[i], std::regex(kitLines[i]))) << prepared[i];
        EXPECT_THAT(installation.Program().Events("feature-cost"), ElementsAre(c.featureCost));
    }

    const Bytes bytes = ReadFileBytes(logPath);
    const std::string log(bytes.begin(), bytes.end());
    for (const Facts& facts : c.logged) EXPECT_TRUE(HasLineWith(log, facts));
    if (c.report.empty()) {
        EXPECT_THAT(log, Not(HasSubstr("prepare: "))) << "nothing prepared";
    } else {
        // Before the start-up messages, which come once serving has begun.
        EXPECT_LT(log.rfind("prepare: "), log.find("start-up: show-dialog PrepareDlg")) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(UIProgram, UIProgramPreparation, ::testing::ValuesIn(kPreparations),
                         [](const auto& info) { return std::string(info.param.name); });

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
// the product's are UIProgramLimits' defaults. Scaled, since a running program
// under Wine must meet them; 3 s leaves a loaded machine room while each
// fault that waits one out costs only that.
constexpr DWORD kShortBoundMs = 3000;
const proxy::UIProgramLimits kShortBounds{.connectMs = Scaled(DWORD{10000}),
                                          .initializeAnswerMs = Scaled(kShortBoundMs),
                                          .requestConnectMs = Scaled(kShortBoundMs),
                                          .startupAnswerMs = Scaled(kShortBoundMs),
                                          .messageAnswerMs = Scaled(kShortBoundMs),
                                          .exitWaitMs = Scaled(DWORD{2000})};

// Ten bytes hold the id (4), the handle (4) and half of the four-byte text count, so the request
// breaks off inside a number. It has to be defined above kProgramFaults, whose initializer uses
// it: objects of one file are initialised in the order they are written.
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
     {"start-up: no answer within " + ScaledText(kShortBoundMs) + "; the program is ended, and messages answer 0 from now on"}},
    {"DiesInARequest", {"handshake 0 5", SendLine(kCutRequest), "sleep 100", "die"}, 0, 0, std::nullopt, {0},
     0, {"dying"}},
    {"DiesBetweenMessages", {"handshake 0 3", "answer-message 1", "die-on-message 2"}, 0, 0, std::nullopt,
     {1, 0, 0}, 0, {"dying-on-message"}},
    // A report that gets no answer: the program is ended, and this and every
    // later message answer 0, as when it dies between messages.
    {"NeverAnswersAReport", {"handshake 0 3", "answer-message 1", "withhold-message 2"}, 0, 0, 3, {1, 0, 0}, 0,
     {"withholding-message"}, kShortBounds,
     {"messages: no answer to message type 0x04000000 (INFO, a report that asks no one) within " +
         ScaledText(kShortBoundMs) + "; it counts as unreadable, and this and later messages answer 0",
      "messages: no answer within its bound; the program is ended"}},
    // No fault: a question waits for the person as long as they take, past
    // the reports' bound, and its answer and the next still arrive.
    {"HoldsAQuestionPastTheReportsBound", {"handshake 0 3", "answer-message 6", "hold-message 1 " + std::to_string(2 * Scaled(kShortBoundMs))}, 0, 0, 3,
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

// The names become part of the test names, so they must be unique and hold letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(UIProgramFaults, UIProgramFault, ::testing::ValuesIn(kProgramFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIProgramFaults, AForeignServerOfTheProgramsPipeNeverReceivesTheInitializeCall) {
    Installation installation;
    ProgramFolder intruder(L"Intruder.exe");
    intruder.WriteScenario({"handshake 0 3"});
    StartedProgram foreign = intruder.Start(installation.Id());
    ASSERT_TRUE(intruder.WaitForLog("ui-pipe-created"));
    // The delay keeps the right program's pipe away for a while, so the intruder's pipe is the one
    // to be found first. The answers differ, 4 against 0, so the result tells who shook hands.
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
    // The program connects only once the intruder has: the intruder comes
    // first, and asks only once the program has been let in.
    const NamedEvent intruderConnected("intruder-connected"), programConnected("program-connected");
    intruder.WriteScenario(
        {"no-ui", "connect", intruderConnected.SetLine(), programConnected.WaitLine(), RequestLine(23)});
    installation.Program().WriteScenario({"handshake 0 5", intruderConnected.WaitLine(), "connect",
                                          programConnected.SetLine(), RequestLine(1, std::wstring(L"ok"), 1)});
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
