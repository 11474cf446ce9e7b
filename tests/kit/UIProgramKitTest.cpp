// A UI program on the kit, as a process with real pipes, facing the real
// proxy code, other processes that take its names, and an installer that
// breaks the protocol or ends mid-way (FaultyProxy).

#include "protocol/PipeNames.h"
#include "bridge/UIConnection.h"
#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/WireBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A timeout returns STILL_ACTIVE (259), which none of the tests here expects as an exit code, so a
// program that hangs fails its comparison instead of blocking the run.
DWORD WaitForExitCode(const StartedProgram& started, DWORD timeoutMs = 20000) {
    if (WaitForSingleObject(started.process.get(), timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(started.process.get(), &code);
    return code;
}

bool AnyLogLineStartsWith(const ProgramFolder& program, const std::string& prefix) {
    // rfind with position 0 can only match at the start of the line, so "ui-ended 7" finds its
    // line whatever text follows the code, but not a line that merely contains it.
    for (const std::string& line : program.Log())
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Bytes as a FaultyProxy step takes them: the codec's encoding, in hexadecimal.
template <typename... Values>
std::wstring Sent(const Values&... values) {
    // Hex digits are plain ASCII, so widening them one char at a time loses nothing.
    const std::string hex = Hex(Encode(values...));
    return std::wstring(hex.begin(), hex.end());
}

using wire::UICall;

// A process started from a command line of words, as FaultyProxy takes its steps.
StartedProgram StartFaultyProxy(const std::vector<std::wstring>& steps) {
    std::wstring commandLine = L"FaultyProxy.exe";
    // Quotes keep an empty step, or a program path with spaces, as one argument. Nothing is
    // escaped, so a step must hold no quote and must not end in a backslash.
    for (const std::wstring& step : steps) commandLine += L" \"" + step + L"\"";
    const std::wstring path = BinaryFolder() + L"FaultyProxy.exe";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into its command line, so it gets the string's own mutable buffer.
    // The path is passed separately, so spaces in the folder's name cannot change which program
    // starts.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        throw std::runtime_error("cannot start FaultyProxy");
    CloseHandle(info.hThread);
    StartedProgram started;
    // The process handle passes to the holder in StartedProgram; only the thread handle, which no
    // test needs, is closed here.
    started.process.reset(info.hProcess);
    started.processId = info.dwProcessId;
    return started;
}

TEST(KitProgram, ABadCommandLineEndsWithItsExitCodeAndCreatesNothing) {
    const std::wstring id = UniqueClientProcessId();
    const std::vector<std::wstring> lines = {
        L"EmbeddedUI.exe", L"EmbeddedUI.exe /embeddedui", L"EmbeddedUI.exe /embeddedui 0",
        L"EmbeddedUI.exe /embeddedui 0x" + id, L"EmbeddedUI.exe /embeddedui " + id + L" extra",
        L"EmbeddedUI.exe /ui " + id};
    for (const std::wstring& line : lines) {
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        ProgramFolder program;
        program.WriteScenario({"handshake 0 3"});
        const StartedProgram started = program.StartWithCommandLine(line);
        EXPECT_EQ(WaitForExitCode(started), 2u);
        EXPECT_TRUE(AnyLogLineStartsWith(program, "command-line-error 2 0 bad command line"));
        EXPECT_FALSE(program.Logged("ui-pipe-created"));
        EXPECT_FALSE(WaitNamedPipeW(wire::UIPipeName(id).c_str(), 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "no pipe of the installer's name";
    }
}

TEST(KitProgram, ASquatterOnThePipeNameMakesTheProgramFailAtStart) {
    const std::wstring id = UniqueClientProcessId();
    // Served by this process with room for many instances, as a squatter would.
    proxy::UniqueFile squatter(CreateNamedPipeW(wire::UIPipeName(id).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                                PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(squatter);
    ProgramFolder program;
    program.WriteScenario({"handshake 0 3"});
    EXPECT_EQ(WaitForExitCode(program.Start(id)), 3u);
    EXPECT_TRUE(AnyLogLineStartsWith(program, "ui-pipe-failed 3 183 another process already serves the pipe"));
    EXPECT_FALSE(program.Logged("ui-pipe-created"));
}

TEST(KitProgram, AForeignClientIsTurnedAwayAndTheInstallerIsStillServed) {
    const std::wstring id = UniqueClientProcessId();
    ProgramFolder program;
    program.WriteScenario({"handshake 4 3", "answer-shutdown 8"});
    const StartedProgram started = program.Start(id);
    ASSERT_TRUE(program.WaitForLog("ui-pipe-created"));
    // Connects first, sends a shutdown call and waits for an answer that never comes.
    const StartedProgram foreign = StartFaultyProxy({L"connect-of", id, L"send", Sent(UICall::Shutdown), L"read", L"4"});
    EXPECT_EQ(WaitForExitCode(foreign), 1u) << "its read failed: it was disconnected";

    // The real proxy's client side, in the installer's process.
    auto connection =
        proxy::UIConnection::Connect(wire::UIPipeName(id), started.processId, started.process.get(), 10000);
    ASSERT_TRUE(connection);
    const wire::HandshakeResult handshake = connection->Initialize(1, L"", 5, false);
    EXPECT_EQ(handshake.result, 4u);
    EXPECT_EQ(handshake.uiLevel, 3u);
    EXPECT_EQ(std::exchange(connection, nullptr)->Shutdown(), 8);
    EXPECT_EQ(WaitForExitCode(started), 0u);
    EXPECT_THAT(program.Events("ui-call"), ElementsAre(Hex(Encode(UICall::Initialize, std::uint32_t{1}, std::wstring(),
                                                                  std::uint32_t{5}, std::uint8_t{0})),
                                                       Hex(Encode(UICall::Shutdown))));
}

TEST(KitProgram, ARequestServerOtherThanTheInstallerIsRefused) {
    const std::wstring id = UniqueClientProcessId();
    const NamedEvent created("request-pipe-created");
    const StartedProgram server =
        StartFaultyProxy({L"request-pipe-of", id, L"signal", created.WideName(), L"sleep", L"20000"});
    ASSERT_TRUE(created.WaitFor()) << "the other server did not create the request pipe";
    ProgramFolder program;
    program.WriteScenario({"handshake 0 5", "typed-open"});
    const StartedProgram started = program.Start(id);
    // This process plays the installer on the UI pipe; the request pipe is the other one's.
    auto connection =
        proxy::UIConnection::Connect(wire::UIPipeName(id), started.processId, started.process.get(), 10000);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->Initialize(1, L"", 5, false).result, 0u);
    EXPECT_TRUE(program.WaitForLog("script-done"));
    EXPECT_EQ(std::exchange(connection, nullptr)->Shutdown(), 0);
    EXPECT_EQ(WaitForExitCode(started), 0u);
    TerminateProcess(server.process.get(), 0);
    EXPECT_TRUE(AnyLogLineStartsWith(program, "typed-open-failed 8 0 the request pipe is served by process " +
                                                  std::to_string(server.processId)));
    EXPECT_FALSE(program.Logged("typed-opened"));
}

// An initialize call with an empty folder.
const std::wstring kInitialize =
    Sent(UICall::Initialize, std::uint32_t{1}, std::wstring(), std::uint32_t{5}, std::uint8_t{0});

// Where Windows runs the embedded UI: the DLL's process starts the program,
// and the client that the command line names is another process. The client
// (played by a FaultyProxy that only waits), a sibling of the program and the
// client's own connection are turned away; the parent (this process) is
// served; the client's end ends the session.
TEST(KitProgram, ItsParentIsItsOnlyPeerAndTheClientsEndEndsTheSession) {
    const NamedEvent clientRefused("client-refused");
    // Connects to the pipe of its own id, which names the program's pipe, and is turned away.
    const StartedProgram client = StartFaultyProxy(
        {L"connect", L"read-fails", L"4", L"signal", clientRefused.WideName(), L"sleep", L"60000"});
    const std::wstring clientId = std::to_wstring(client.processId);
    ProgramFolder program;
    program.WriteScenario({"handshake 0 3", "answer-shutdown 8"});
    const StartedProgram started = program.Start(clientId);
    ASSERT_TRUE(program.WaitForLog("ui-pipe-created"));
    EXPECT_TRUE(clientRefused.WaitFor()) << "the client named by the command line is not the program's peer";
    const StartedProgram sibling = StartFaultyProxy({L"connect-of", clientId, L"read-fails", L"4"});
    EXPECT_EQ(WaitForExitCode(sibling), 0u) << "it connected and was turned away";

    auto connection =
        proxy::UIConnection::Connect(wire::UIPipeName(clientId), started.processId, started.process.get(), 10000);
    ASSERT_TRUE(connection);
    const wire::HandshakeResult handshake = connection->Initialize(1, L"", 5, false);
    EXPECT_EQ(handshake.result, 0u);
    EXPECT_EQ(handshake.uiLevel, 3u);

    TerminateProcess(client.process.get(), 0);
    EXPECT_EQ(WaitForExitCode(started), 6u) << "the client's end is the installation's end";
    EXPECT_TRUE(AnyLogLineStartsWith(program, "end-reason 6 0 the installer's client process " +
                                                  std::string(clientId.begin(), clientId.end()) + " ended"));
}

// The DLL's process is a FaultyProxy that starts the program for this
// process as the client; another child of this process, a sibling of the
// program's parent, comes first and is turned away; the parent is served to
// the end.
TEST(KitProgram, ASiblingOfItsParentIsTurnedAwayAndTheParentIsServed) {
    const std::wstring clientId = UniqueClientProcessId();
    const NamedEvent siblingRefused("sibling-refused");
    ProgramFolder program;
    program.WriteScenario({"handshake 0 3", "answer-shutdown 8"});
    const StartedProgram parent = StartFaultyProxy(
        {L"start-for", clientId, program.ProgramPath(), L"wait", siblingRefused.WideName(), L"connect-of", clientId, L"send",
         kInitialize, L"read", L"12", L"send", Sent(UICall::Shutdown), L"read", L"4"});
    const StartedProgram sibling =
        StartFaultyProxy({L"connect-of", clientId, L"read-fails", L"4", L"signal", siblingRefused.WideName()});
    EXPECT_EQ(WaitForExitCode(sibling), 0u) << "it connected and was turned away";
    EXPECT_EQ(WaitForExitCode(parent), 0u) << "every step of the parent was answered";
    // Its end, then its log: a poll of the log for "exit" gave up on a loaded machine.
    ASSERT_TRUE(program.WaitForEnd(60000));
    ASSERT_TRUE(program.Logged("exit")) << testing::PrintToString(program.Log());
    EXPECT_THAT(program.Events("ui-call"),
                ElementsAre(Hex(Encode(UICall::Initialize, std::uint32_t{1}, std::wstring(), std::uint32_t{5},
                                       std::uint8_t{0})),
                            Hex(Encode(UICall::Shutdown))))
        << "nothing of the sibling's call was read";
}

// Started by a process that is gone, or by one that never connects (a
// person's shell): the program says so and ends.
TEST(KitProgram, StartedByAnythingButAnEmbeddedUIItSaysSoAndEnds) {
    const std::wstring clientId = UniqueClientProcessId();
    {
        SCOPED_TRACE("its parent ended at once");
        ProgramFolder program;
        program.WriteScenario({"handshake 0 3"});
        const StartedProgram parent = StartFaultyProxy({L"start-for", clientId, program.ProgramPath(), L"die"});
        EXPECT_EQ(WaitForExitCode(parent), 3u);
        // Either Start found the parent gone, or the parent went before it connected.
        ASSERT_TRUE(program.WaitForEnd());
        EXPECT_TRUE(AnyLogLineStartsWith(program, "ui-pipe-failed 5 ") ||
                    AnyLogLineStartsWith(program, "end-reason 5 0 the installer's process"));
    }
    {
        SCOPED_TRACE("its parent never connects");
        ProgramFolder program;
        program.WriteScenario({"handshake 0 3", "connect-timeout 500"});
        EXPECT_EQ(WaitForExitCode(program.Start(clientId)), 5u);
        EXPECT_TRUE(AnyLogLineStartsWith(
            program, "end-reason 5 0 the process that started this program (" + std::to_string(GetCurrentProcessId()) +
                         ") did not connect within 500 ms: a UI program is started by an installation's embedded UI"));
    }
}

// The program must not end before the installer has read its last answer:
// its end would take the unread answer with it. The installer here reads a
// moment late, as a busy one does, well within the kit's bound.
TEST(KitProgram, TheShutdownAnswerReachesAnInstallerThatReadsItLate) {
    ProgramFolder program;
    program.WriteScenario({"handshake 0 3", "answer-shutdown 8"});
    const StartedProgram installer =
        StartFaultyProxy({L"start", program.ProgramPath(), L"connect", L"send", kInitialize, L"read", L"12", L"send",
                          Sent(UICall::Shutdown), L"sleep", L"200", L"read", L"4"});
    EXPECT_EQ(WaitForExitCode(installer), 0u) << "the shutdown answer was lost";
    EXPECT_TRUE(program.WaitForLog("exit"));
}

TEST(KitProgram, AnInstallerThatFailsOrEndsMidWayEndsTheProgramWithinItsBound) {
    struct Case {
        std::string name;
        std::vector<std::string> scenario;
        std::vector<std::wstring> steps;  // after "start <program>"
        std::string logged;               // a line that starts so
    };
    const NamedEvent held("message-held");
    const std::vector<Case> cases{
        {"ends in the middle of a call", {"handshake 0 3"}, {L"connect", L"send", Sent(UICall::Initialize, std::uint32_t{5}), L"die"},
         "ui-call-partial " + Hex(Encode(UICall::Initialize, std::uint32_t{5}))},
        {"ends in the middle of a request",
         {"handshake 0 5", "typed-requests 0"},
         {L"request-pipe", L"connect", L"send", kInitialize, L"read", L"12", L"accept", L"read-request", L"4", L"die"},
         "typed 0 failed 9"},
        // The installer ends once the program holds the message.
        {"ends while the program holds its answer",
         {"handshake 0 5", "no-request-connect", "wait-message", held.SetLine()},
         {L"request-pipe", L"connect", L"send", kInitialize, L"read", L"12", L"send",
          Sent(UICall::Message, std::uint32_t{0x0E000000}, std::uint32_t{5}), L"wait", held.WideName(), L"die"},
         "held-message-ended"},
        {"sends an unknown call", {"handshake 0 3"}, {L"connect", L"send", Sent(std::uint32_t{9}), L"sleep", L"20000"},
         "ui-ended 7"},
        {"announces a folder longer than the bound", {"handshake 0 3"},
         {L"connect", L"send", Sent(UICall::Initialize, std::uint32_t{5}, std::uint32_t{0xFFFFFFFF}), L"sleep", L"20000"}, "ui-ended 7"},
        {"announces more fields than the bound",
         {"handshake 0 3", "message-records"},
         // The reply carries the pair EmbeddedUIMessageRecords = 1: 12 + 52 + 6 bytes.
         {L"connect", L"send", kInitialize, L"read", L"70", L"send",
          Sent(UICall::MessageRecord, std::uint32_t{0x04000000}, std::uint32_t{0}, std::wstring(), std::uint32_t{0x7FFFFFFF}),
          L"sleep", L"20000"},
         "ui-ended 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        program.WriteScenario(c.scenario);
        std::vector<std::wstring> steps = {L"start", program.ProgramPath()};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        const StartedProgram installer = StartFaultyProxy(steps);
        // Generous: the program ends at once, long before the installer's last sleep.
        // Its end, not its "done": the handler's last callback may come after that line.
        EXPECT_TRUE(program.WaitForEnd(15000));
        EXPECT_TRUE(program.Logged("done"));
        EXPECT_TRUE(AnyLogLineStartsWith(program, c.logged)) << testing::PrintToString(program.Log());
        TerminateProcess(installer.process.get(), 0);
        WaitForSingleObject(installer.process.get(), 5000);
    }
}

}  // namespace
