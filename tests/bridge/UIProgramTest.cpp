// The UI program bridge driven as the installer drives it: the proxy DLL and
// the test UI program (as CorvelUI.exe) in a resource folder, a real package,
// the three exports, a real program process and real pipes.

#include "support/PackageBuilder.h"
#include "support/ProxyInstallation.h"
#include "support/WireBytes.h"

#include <msidefs.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string Ask(const Bytes& bytes) { return "request " + Hex(bytes); }

using Installation = ProxyInstallation;

std::string InitializeCall(MSIHANDLE handle, const std::wstring& folder, std::uint32_t level, std::uint8_t flag) {
    return Hex(Encode(std::int32_t{1}, static_cast<std::uint32_t>(handle), folder, level, flag));
}
std::string MessageCallHex(std::uint32_t type, std::uint32_t record) {
    return Hex(Encode(std::int32_t{2}, type, record));
}
const std::string kStartupDoneCall = "00000000";
const std::string kShutdownCall = "03000000";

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
    EXPECT_EQ(0u, installation.Shutdown());
    // No request pipe and no start-up message at the basic level.
    EXPECT_FALSE(installation.Program().Logged("request-connected"));
    EXPECT_EQ(2u, installation.Calls().size());
}

TEST(UIProgram, ServesRequestsWhileTheStartupMessageWaits) {
    Installation installation(PackageBuilder().Property(L"Greeting", L"hello"));
    installation.Program().WriteScenario({
        "handshake 1602 5",
        "answer-startup 77",
        "wait-message",
        // RRRRRRRR: the held message's record; HHHHHHHH: the install handle.
        "request 0C000000RRRRRRRR00000000",
        "request 19000000RRRRRRRR",
        "request 03000000HHHHHHHH" + Hex(Encode(std::wstring(L"Greeting"))),
        "request 17000000",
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
        // HHHHHHHH: the install handle; DDDDDDDD: the database that request 21 answered.
        installation.Program().WriteScenario({
            "handshake 0 5",
            "request 15000000HHHHHHHH",
            "request 15000000HHHHHHHH",
            "request 0F000000DDDDDDDD" + Hex(Encode(std::wstring(L"Binary"))),
            "request 03000000HHHHHHHH" + Hex(Encode(std::wstring(L"Greeting"))),
            "request 0A000000DDDDDDDD" + Hex(Encode(std::wstring(L"Property"), Texts{L"Value"}, Texts{},
                                                    std::wstring(L"`Property` = 'Greeting'"))),
            "request 0D000000DDDDDDDD" + Hex(Encode(std::wstring(L"Property"), std::wstring(L"Property"),
                                                    std::wstring(L"Value"), std::wstring(L"Greeting"))),
            "request 09000000HHHHHHHH00000000",
            "request 17000000",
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

TEST(UIProgramFaults, AProgramThatCannotBeStartedAnswersZeroEverywhere) {
    Installation installation(PackageBuilder().Property(L"KEEP", L"k"));
    WriteFileBytes(installation.Program().ProgramPath(), Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'e', 'x', 'e'});
    DWORD level = 5;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(5u, level);
    EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_INFO, 0));
    EXPECT_EQ(0u, installation.Shutdown());
}

TEST(UIProgramFaults, AProgramThatEndsBeforeItsPipeIsGivenUpAtOnce) {
    Installation installation;
    installation.Program().WriteScenario({"exit-before-ui-pipe 0"});
    DWORD level = 5;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(5u, level);
    EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_INFO, 0));
    EXPECT_EQ(0u, installation.Shutdown());
}

TEST(UIProgramFaults, AProgramThatClosesBeforeTheHandshakeSetsNothing) {
    Installation installation(PackageBuilder().Property(L"P", L"kept"));
    installation.Program().WriteScenario({"close-before-handshake", "property P changed"});
    DWORD level = 5;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(0u, level);
    EXPECT_EQ(L"kept", installation.Property(L"P"));
    EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_INFO, 0));
    EXPECT_EQ(0u, installation.Shutdown());
}

TEST(UIProgramFaults, AProgramThatNeverConnectsToTheRequestPipeEndsServingWhenItEnds) {
    Installation installation;
    installation.Program().WriteScenario({"handshake 5 5", "no-request-connect", "sleep 300", "exit 0"});
    DWORD level = 0;
    EXPECT_EQ(5u, installation.Initialize(level));
    EXPECT_EQ(0u, installation.Shutdown());
}

TEST(UIProgramFaults, AProgramThatDiesInARequestLeavesTheInstallationRunning) {
    Installation installation;
    const Bytes request = Request(3, std::uint32_t{1}, std::wstring(L"ProductName"));
    installation.Program().WriteScenario(
        {"handshake 0 5", "send " + Hex(Bytes(request.begin(), request.begin() + 10)), "sleep 100", "die"});
    DWORD level = 0;
    EXPECT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_INFO, 0));
    EXPECT_EQ(0u, installation.Shutdown());
    EXPECT_TRUE(installation.Program().Logged("dying"));
}

TEST(UIProgramFaults, AProgramThatDiesBetweenMessagesAnswersZeroAfterwards) {
    Installation installation;
    installation.Program().WriteScenario({"handshake 0 3", "answer-message 1", "die-on-message 2"});
    DWORD level = 0;
    ASSERT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(1, installation.Message(INSTALLMESSAGE_INFO, 0));
    EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_INFO, 0));
    EXPECT_EQ(0, installation.Message(INSTALLMESSAGE_INFO, 0));
    EXPECT_EQ(0u, installation.Shutdown());
    EXPECT_TRUE(installation.Program().Logged("dying-on-message"));
}

TEST(UIProgramFaults, AProgramThatNeverEndsAfterShutdownIsEndedAfterTheBound) {
    Installation installation;
    installation.Program().WriteScenario({"handshake 0 3", "answer-shutdown 9", "exit-after-shutdown -1"});
    DWORD level = 0;
    ASSERT_EQ(0u, installation.Initialize(level));
    EXPECT_EQ(9u, installation.Shutdown());
    EXPECT_TRUE(installation.Program().Logged("shutdown-answered"));
    EXPECT_FALSE(installation.Program().Logged("exit"));
}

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
    intruder.WriteScenario({"no-ui", "connect", "sleep 200", Ask(Request(23))});
    // The program asks only once the intruder has connected: the intruder comes first.
    const std::wstring intruderLog = intruder.Folder() + L"Intruder.log";
    installation.Program().WriteScenario({"handshake 0 5", "wait-line " + std::string(intruderLog.begin(), intruderLog.end()) +
                                                               " request-connected",
                                          Ask(Request(1, std::wstring(L"ok"), 1))});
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
