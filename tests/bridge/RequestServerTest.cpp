// The request server over a real message-mode pipe, with the test UI program
// as a separate process sending the requests.

#include "protocol/PipeNames.h"
#include "bridge/RequestPipe.h"
#include "bridge/RequestServer.h"
#include "base/CurrentUser.h"
#include "services/EchoServices.h"
#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/WireBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace testsupport;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::wstring>;

namespace {

// Runs the server in the test's own process, on its thread, while the program is a second process
// whose log is the only view of what it received. The id ties the pipe's name to the program's
// command line, and the folder holds the scenario and the log, so the two are replaced together.
class RequestServerTest : public ::testing::Test {
protected:
    // Runs the program's request script against the server on this thread and
    // waits (bounded) for the program to end, or ends it once serving is over.
    void Serve(const std::vector<std::string>& script, bool endProgramAfterServing = false) {
        std::vector<std::string> lines = {"no-ui"};
        lines.insert(lines.end(), script.begin(), script.end());
        program->WriteScenario(lines);
        // The pipe exists before the program starts, so its first attempt to connect finds it. A
        // fatal assertion in here leaves only this helper; the calling test goes on to its own
        // checks.
        proxy::UniqueFile pipe = proxy::CreateRequestPipe(wire::RequestPipeName(id));
        ASSERT_TRUE(pipe);
        StartedProgram started = program->Start(id);
        proxy::ServeRequestPipe(pipe.get(), started.processId, started.process.get());
        // A wait of zero only polls: WAIT_TIMEOUT means the process was still running when serving
        // returned. It must be read before the pipe closes, since closing it may be what lets the
        // program end.
        servedWhileProgramRan = WaitForSingleObject(started.process.get(), 0) == WAIT_TIMEOUT;
        // As the library does when serving ends: the program sees its pipe close.
        pipe.reset();
        if (endProgramAfterServing) TerminateProcess(started.process.get(), 0);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started.process.get(), 30000)) << "program did not end";
    }

    std::vector<std::string> Replies() const { return program->Events("reply"); }

    // A new program folder and installation id, for a table of cases in one test.
    void Fresh() {
        // Replies are read from the folder's log, so without a new folder the replies of an
        // earlier case would count in the next.
        program = std::make_unique<ProgramFolder>();
        id = UniqueClientProcessId();
    }

    std::wstring id = UniqueClientProcessId();
    std::unique_ptr<ProgramFolder> program = std::make_unique<ProgramFolder>();
    bool servedWhileProgramRan = false;
};

TEST_F(RequestServerTest, AnswersTheEchoRequestsByteForByte) {
    // Request 23 carries no arguments and answers with this stored handle, which is the last reply
    // expected below.
    proxy::StoreInstallHandle(0x12345678);
    // Request 0 answers its first text, or an empty one for an empty list; request 1 joins text
    // and number, so "ab" and -3 give "ab-3"; request 2 adds the number to both texts and sends
    // them in one reply.
    Serve({RequestLine(0, Texts{L"p", L"q"}), RequestLine(0, Texts{}), RequestLine(1, std::wstring(L"x"), 0),
           RequestLine(1, std::wstring(L"ab"), -3), RequestLine(2, 7, std::wstring(L"a"), std::wstring(L"b")),
           RequestLine(23)});
    EXPECT_THAT(Replies(), ::testing::ElementsAre(Hex(Encode(std::wstring(L"p"))), Hex(Encode(std::wstring())),
                                                  Hex(Encode(std::wstring(L"x0"))), Hex(Encode(std::wstring(L"ab-3"))),
                                                  Hex(Encode(std::wstring(L"a7"), std::wstring(L"b7"))),
                                                  Hex(Encode(std::uint32_t{0x12345678}))));
}

TEST_F(RequestServerTest, ReadsARequestLongerThanItsFirstBufferWhole) {
    const std::wstring text(70, L'k');  // 4 + 4 + 140 + 4 = 152 bytes in one message
    ASSERT_EQ(152u, Request(1, text, 9).size());
    Serve({RequestLine(1, text, 9)});
    // The number is the last field of the message, so a 9 after all 70 letters shows that the tail
    // was read too.
    EXPECT_THAT(Replies(), ::testing::ElementsAre(Hex(Encode(text + L"9"))));
}

TEST_F(RequestServerTest, SendsAReplyLargerThanThePipeBufferAsOneMessage) {
    // The reply is 3002 characters with the "12", so 6004 bytes of text after a 4-byte length.
    const std::wstring text(3000, L'z');
    Serve({RequestLine(1, text, 12)});
    // The program reads one message per reply: all 6 KB arrive in it.
    EXPECT_THAT(Replies(), ::testing::ElementsAre(Hex(Encode(text + L"12"))));
}

TEST_F(RequestServerTest, UnknownIdsGetNoReplyAndTheNextFourBytesAreTheNextId) {
    for (std::int32_t unknown : {27, -1, 255}) {
        SCOPED_TRACE(unknown);
        Fresh();
        // A bare unknown id is followed directly by a whole request in the same message. A server
        // that dropped the rest of the message would leave the program without the one reply it
        // reads.
        Bytes message = Encode(unknown);
        const Bytes next = Request(1, std::wstring(L"n"), 1);
        message.insert(message.end(), next.begin(), next.end());
        Serve({SendLine(message), "read-reply"});
        EXPECT_THAT(Replies(), ::testing::ElementsAre(Hex(Encode(std::wstring(L"n1")))));
    }
}

TEST_F(RequestServerTest, ServesTwoRequestsThatArriveInOneMessage) {
    Bytes both = Request(1, std::wstring(L"a"), 1);
    const Bytes second = Request(1, std::wstring(L"b"), 2);
    both.insert(both.end(), second.begin(), second.end());
    // SendLine only sends, so each reply needs its own read-reply. The second request is found
    // only if the server goes on from the bytes left over after the first.
    Serve({SendLine(both), "read-reply", "read-reply"});
    EXPECT_THAT(Replies(), ::testing::ElementsAre(Hex(Encode(std::wstring(L"a1"))), Hex(Encode(std::wstring(L"b2")))));
}

TEST_F(RequestServerTest, ServingEndsWithTheConnectionOrTheProgram) {
    // Cut to 9 bytes below, this holds the id, the text's length and one byte of the 18 that the
    // text takes.
    const Bytes cut = Request(1, std::wstring(L"cut short"), 5);
    struct Case {
        const char* name;
        std::vector<std::string> script;
        bool endProgramAfterServing;  // the program would linger; the test ends it
        std::size_t replies;
        std::optional<bool> servedWhileProgramRan;  // none: either is right
        const char* logged;                          // the program's log line that shows it did so
    };
    const Case cases[] = {
        // Serving ends when the pipe closes, not when the program ends.
        {"the program closes the pipe between requests", {RequestLine(23), "close-requests", "sleep 60000"}, true, 1,
         true, "request-closed"},
        // Serving waits for a connection only while the program lives.
        {"the program ends without connecting", {"no-request-connect", "sleep 300"}, false, 0, false, "done"},
        {"the program dies in the middle of a request",
         {SendLine(Bytes(cut.begin(), cut.begin() + 9)), "sleep 100", "die"}, false, 0, std::nullopt, "dying"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Serve(c.script, c.endProgramAfterServing);
        EXPECT_EQ(c.replies, Replies().size());
        // When a process dies its pipe handle can close shortly before the process counts as
        // ended, so serving may return on either side of that moment.
        if (c.servedWhileProgramRan) {
            EXPECT_EQ(*c.servedWhileProgramRan, servedWhileProgramRan);
        }
        // Two of the cases expect no replies, which a program that never got as far as its fault
        // would also give; the log line rules that out.
        EXPECT_TRUE(program->Logged(c.logged));
    }
}

// Counts no decoder can honour end serving without an allocation or a reply.
TEST_F(RequestServerTest, EvilCountsEndServingCleanly) {
    // The sizes are picked where 32-bit arithmetic goes wrong: 0x80000000 units of two bytes, or
    // 0x40000000 of four, both come to 0, and 0xFFFFFFFF is -1 when read as signed.
    const std::vector<Bytes> evil = {
        Encode(std::int32_t{3}, std::int32_t{1}, std::uint32_t{0xFFFFFFFF}),
        Encode(std::int32_t{3}, std::int32_t{1}, std::uint32_t{0x80000000}),
        Encode(std::int32_t{0}, std::uint32_t{0x7FFFFFFF}),
        Encode(std::int32_t{10}, std::int32_t{1}, std::wstring(L"T"), std::uint32_t{0x40000000}),
    };
    for (const Bytes& request : evil) {
        SCOPED_TRACE(Hex(request));
        Fresh();
        // The program waits for a reply that never comes, so it is still alive if the server stops
        // by itself at the count.
        Serve({SendLine(request), "read-reply"});
        EXPECT_TRUE(Replies().empty());
        EXPECT_TRUE(servedWhileProgramRan) << "the server must stop at the count, not wait for the program";
    }
}

TEST_F(RequestServerTest, ARequestWhoseArgumentsBrokeOffIsNotCarriedOut) {
    Package package = PackageBuilder().Property(L"KEPT", L"before").Open();
    // An installer handle means something only in the process that opened it; it works here
    // because the server runs in this one.
    const auto handle = static_cast<std::uint32_t>(package.Handle());
    const Bytes whole = Request(17, handle, std::wstring(L"KEPT"), std::wstring(L"after, but cut"));
    // Six bytes are the last three characters, "cut": id, handle and name arrive whole and the
    // value nearly so. Closing the pipe then tells the server that the rest will not come.
    Serve({SendLine(Bytes(whole.begin(), whole.end() - 6)), "close-requests"});
    wchar_t value[64] = {};
    DWORD size = 64;
    ASSERT_EQ(ERROR_SUCCESS, MsiGetPropertyW(package.Handle(), L"KEPT", value, &size));
    EXPECT_STREQ(L"before", value);
}

TEST_F(RequestServerTest, AForeignClientIsTurnedAwayBeforeTheProgramIsServed) {
    ProgramFolder intruder(L"Intruder.exe");
    // The intruder holds the pipe first, and asks only once the program has been let in.
    const NamedEvent intruderConnected("intruder-connected"), programConnected("program-connected");
    // Its request waits for the program's event, so it is sent only after the server has had to
    // choose between the two clients.
    intruder.WriteScenario({"no-ui", "connect", intruderConnected.SetLine(), programConnected.WaitLine(),
                            RequestLine(1, std::wstring(L"stolen"), 1)});
    program->WriteScenario({"no-ui", "connect", programConnected.SetLine(), RequestLine(1, std::wstring(L"mine"), 2)});

    proxy::UniqueFile pipe = proxy::CreateRequestPipe(wire::RequestPipeName(id));
    ASSERT_TRUE(pipe);
    StartedProgram foreign = intruder.Start(id);
    ASSERT_TRUE(intruderConnected.WaitFor()) << "the intruder did not connect";
    ASSERT_TRUE(intruder.Logged("request-connected"));
    // Started only now, the program finds the pipe's single instance taken and gets in once the
    // server has dropped the first client, whose process id is not the one passed to the server.
    StartedProgram started = program->Start(id);
    proxy::ServeRequestPipe(pipe.get(), started.processId, started.process.get());
    pipe.reset();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started.process.get(), 30000));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(foreign.process.get(), 30000));

    EXPECT_THAT(program->Events("reply"), ::testing::ElementsAre(Hex(Encode(std::wstring(L"mine2")))));
    EXPECT_TRUE(intruder.Events("reply").empty());
    // An empty reply list alone would also fit an intruder that never asked; this shows that it
    // asked and failed.
    EXPECT_FALSE(intruder.Events("reply-failed").empty());
}

TEST(RequestPipe, IsTheOnlyInstanceOfItsName) {
    const std::wstring name = wire::RequestPipeName(UniqueClientProcessId());
    // Held to the end of the test, since a pipe's name is free again once its last handle closes.
    proxy::UniqueFile first = proxy::CreateRequestPipe(name);
    ASSERT_TRUE(first);
    // Nobody can add a listening instance after ours, whatever its flags.
    proxy::UniqueFile second = proxy::CreateRequestPipe(name);
    EXPECT_FALSE(second);
    // The second call above could fail through its own flags, so this one asks for unlimited
    // instances and sets no first-instance flag: only the limits of the existing pipe can refuse
    // it.
    proxy::UniqueFile open(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE,
                                            PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr));
    EXPECT_FALSE(open) << "a second listener of the request pipe was created";
}

TEST(RequestPipe, AdmitsOnlyTheInstallingUserAndLocalSystem) {
    proxy::UniqueFile pipe = proxy::CreateRequestPipe(wire::RequestPipeName(UniqueClientProcessId()));
    ASSERT_TRUE(pipe);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, GetSecurityInfo(pipe.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, &dacl, nullptr, &descriptor));
    // The access list points into this descriptor, so the descriptor is freed only when the test
    // ends, after the walk below.
    const proxy::UniqueLocal owned(descriptor);
    // A null list would mean access for everyone, not for no one.
    ASSERT_NE(nullptr, dacl);
    std::vector<std::wstring> granted;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        // The cast below fits only an allowing entry, so any other type ends the test first.
        ASSERT_EQ(ACCESS_ALLOWED_ACE_TYPE, static_cast<ACE_HEADER*>(ace)->AceType);
        wchar_t* sid = nullptr;
        ASSERT_TRUE(ConvertSidToStringSidW(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &sid));
        granted.emplace_back(sid);
        LocalFree(sid);
    }
    const std::optional<std::wstring> user = proxy::CurrentUserSidText();
    ASSERT_TRUE(user);
    // The match is exact in number but not in order: a further entry fails, even one for a listed
    // account. S-1-5-18 is LocalSystem.
    EXPECT_THAT(granted, ::testing::UnorderedElementsAre(L"S-1-5-18", *user));
}

}  // namespace
