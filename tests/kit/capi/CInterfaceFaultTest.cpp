// The C interface (uikit.dll, through its import library) against bad input
// and misuse: each case answers its status code, clears its out values,
// leaves a failure text, and the DLL goes on working. A callback's answer
// outside the valid set is taken as documented and reported. This process
// plays the installer with the proxy's own client of the UI connection.

#include "bridge/UIConnection.h"
#include "base/Holders.h"
#include "kit/capi/LastFailure.h"
#include "protocol/PipeNames.h"
#include "uikit/uikit_c.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The command line names this very process as the installer: with process id 4120 it reads
// "CorvelUI.exe /embeddedui 4120". The same id gives the pipe its name in ConnectAsInstaller,
// which is how the two ends meet.
std::wstring OwnCommandLine() { return L"CorvelUI.exe /embeddedui " + std::to_wstring(GetCurrentProcessId()); }

// This process as the installer: it connects to the session it started.
std::shared_ptr<proxy::UIConnection> ConnectAsInstaller() {
    // The handle carries only the SYNCHRONIZE right, enough to wait on the process and nothing
    // more. It closes when this function returns, after Connect has finished with it.
    const proxy::UniqueHandle self(OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId()));
    return proxy::UIConnection::Connect(wire::UIPipeName(std::to_wstring(GetCurrentProcessId())),
                                        GetCurrentProcessId(), self.get(), 10000);
}

// Answer 0 makes the handshake succeed with the UI level none, as the handshake tests below check.
// The user pointer is ignored, so sessions with this callback can be started with a null one.
uikit_intptr UIKIT_CALL TakeOver(void*, const uikit_initialize_call*, uikit_handshake) { return 0; }
// For a message, 0 means not handled, and the installer's side receives that same 0 as its answer.
uikit_intptr UIKIT_CALL NotHandled(void*, const uikit_message*) { return 0; }

// The valid table that most tests start with and that the bad-input cases copy and then spoil in
// one place. The three trailing callbacks are optional and stay null; the last of them is where
// CountEnded goes in the test of a free during a callback.
const uikit_callbacks kCallbacks{sizeof(uikit_callbacks), TakeOver, NotHandled, nullptr, nullptr, nullptr};
// Without the records' texts: this process, the installer here, holds no
// records to read them from.
const uikit_options kNoRecords{sizeof(uikit_options), 0, 10000};

// A session on this process as its installer, whose requests are closed; and
// one already freed.
struct Sessions {
    // Stays live until the destructor although its requests are closed. It therefore still has a
    // failure slot of its own to read and still holds the pipe's name, which the case of the
    // second session relies on.
    uikit_session closed = nullptr;
    uikit_session freed = nullptr;
    uikit_progress progress = nullptr;
    // Keeps its old value after the free, so that the cases can hand a stale handle to the DLL.
    uikit_progress freedProgress = nullptr;
    // A constructor cannot use the ASSERT macros, because they return from the function on
    // failure. The checks here only record a failure, and the test itself stops if closed is still
    // null.
    Sessions() {
        const std::wstring line = OwnCommandLine();
        const auto length = static_cast<uikit_uint32>(line.size());
        EXPECT_EQ(UIKIT_OK, uikit_start(line.c_str(), length, &kCallbacks, nullptr, &kNoRecords, &closed));
        EXPECT_EQ(UIKIT_OK, uikit_close_requests(closed));
        // The pipe's name is this process's: one session at a time holds it.
        EXPECT_EQ(UIKIT_OK, uikit_progress_new(&progress));
        EXPECT_EQ(UIKIT_OK, uikit_progress_new(&freedProgress));
        EXPECT_EQ(UIKIT_OK, uikit_progress_free(freedProgress));
    }
    // Freeing the session gives up the pipe's name, without which the next test in this process
    // could not start its own session.
    ~Sessions() {
        uikit_session_free(closed);
        uikit_progress_free(progress);
    }
};

// One row of the table: a call and what must be seen after it. The flags choose which failure slot
// is read and whether the shared out values must have been cleared.
struct Case {
    const char* name;
    uikit_status expected;
    std::function<uikit_status(Sessions&)> call;
    bool onClosedSession = false;  // the failure text is the closed session's,
                                   // else the sessionless one
    bool clearsValue = false;      // the call takes the text out value, which it must clear
    // Empty by default; an empty string is found in any text, so such a case demands only that
    // some failure text exists.
    const char* words = "";        // what the failure text says
};

TEST(CInterface, BadInputAnswersItsStatusAndLeavesTheDllWorking) {
    Sessions s;
    ASSERT_NE(s.closed, nullptr);
    // A pointer that is plainly not null, and 99 for the length, so that a cleared out value
    // differs from one the call never touched. The loop sets both again before each case.
    wchar_t* value = reinterpret_cast<wchar_t*>(0x1234);
    uikit_uint32 valueLength = 99;
    // 0xDC00 is a low surrogate, and the unit before it is the plain letter A, so it has no high
    // half to pair with.
    const wchar_t unpaired[] = {L'A', 0xDC00, L'B'};
    // The first two units form a valid pair, U+1F600, which must be accepted. The fault is only
    // the 0xD800 at the end, a high surrogate with nothing after it, so a check that stops at the
    // first good pair would miss it.
    const wchar_t pairedThenHigh[] = {0xD83D, 0xDE00, 0xD800};
    const std::wstring line = OwnCommandLine();
    const auto lineLength = static_cast<uikit_uint32>(line.size());
    // Starts with the valid command line, so that just the callbacks, the options or the taken
    // pipe name can make it fail. The handle begins as a non-null marker and must come back null
    // whichever of these it was.
    const auto start = [&](const uikit_callbacks* callbacks, const uikit_options* options) {
        uikit_session made = reinterpret_cast<uikit_session>(0x1234);
        const uikit_status status = uikit_start(line.c_str(), lineLength, callbacks, nullptr, options, &made);
        EXPECT_EQ(made, nullptr) << "a failed start hands out no session";
        return status;
    };
    uikit_callbacks small = kCallbacks;
    // One pointer less than the real table, and the next copy one pointer more: with 8-byte
    // pointers, 8 bytes short and 8 bytes long. Both sizes are refused with UIKIT_BAD_SIZE.
    small.cbSize -= sizeof(void*);
    uikit_callbacks large = kCallbacks;
    large.cbSize += sizeof(void*);
    uikit_callbacks noMessage = kCallbacks;
    noMessage.message = nullptr;
    uikit_callbacks noInitialize = kCallbacks;
    noInitialize.initialize = nullptr;
    uikit_options badOptions = kNoRecords;
    badOptions.cbSize = 2;
    uikit_message badMessage{};
    badMessage.cbSize = sizeof(uikit_message) + 8;
    uikit_message badFields{};
    badFields.cbSize = sizeof(uikit_message);
    // The outer size is right here and only the nested structure's size is wrong, so the case
    // passes the outer check and reaches the inner one. badMessage fails at the outer size
    // already.
    badFields.fields.cbSize = 3;
    const wchar_t* columns[] = {L"Feature"};

    // The lambdas capture the locals above by reference and run later, in the loop. The expected
    // statuses also fix an order of checks: on the session whose requests are closed, a null text,
    // a lone surrogate or a missing out pointer is answered with its own status, and
    // UIKIT_NOT_SERVING comes only when the arguments are good.
    const Case cases[] = {
        {"version without out pointers", UIKIT_BAD_ARGUMENT,
         [](Sessions&) { return uikit_version(nullptr, nullptr, nullptr); }},
        {"window check without an out pointer", UIKIT_BAD_ARGUMENT,
         [](Sessions&) { return uikit_can_show_windows(nullptr); }, false, false, "reason"},
        {"start without callbacks", UIKIT_BAD_ARGUMENT, [&](Sessions&) { return start(nullptr, nullptr); }},
        {"start without a session out pointer", UIKIT_BAD_ARGUMENT,
         [&](Sessions&) { return uikit_start(line.c_str(), lineLength, &kCallbacks, nullptr, nullptr, nullptr); }},
        {"callbacks' size too small", UIKIT_BAD_SIZE, [&](Sessions&) { return start(&small, nullptr); }},
        {"callbacks' size too large", UIKIT_BAD_SIZE, [&](Sessions&) { return start(&large, nullptr); }},
        {"callbacks without message", UIKIT_BAD_ARGUMENT, [&](Sessions&) { return start(&noMessage, nullptr); }},
        {"callbacks without initialize", UIKIT_BAD_ARGUMENT, [&](Sessions&) { return start(&noInitialize, nullptr); }},
        {"options of an unknown size", UIKIT_BAD_SIZE, [&](Sessions&) { return start(&kCallbacks, &badOptions); }},
        {"command line null with a length", UIKIT_BAD_ARGUMENT,
         [&](Sessions&) {
             // Starts as null, unlike the marker in the start helper: these cases look at the
             // status and the failure text only.
             uikit_session made = nullptr;
             return uikit_start(nullptr, 5, &kCallbacks, nullptr, nullptr, &made);
         }},
        {"command line with an unpaired surrogate", UIKIT_BAD_TEXT,
         [&](Sessions&) {
             uikit_session made = nullptr;
             return uikit_start(unpaired, 3, &kCallbacks, nullptr, nullptr, &made);
         }},
        {"command line of another shape", UIKIT_BAD_COMMAND_LINE,
         [&](Sessions&) {
             uikit_session made = nullptr;
             // Well-formed text of exactly 19 characters, so neither the pointer nor the encoding
             // can be blamed, only the switch that is not /embeddedui.
             return uikit_start(L"CorvelUI.exe /other", 19, &kCallbacks, nullptr, nullptr, &made);
         }},
        {"a second session on the same installer", UIKIT_PIPE_NAME_TAKEN,
         [&](Sessions&) { return start(&kCallbacks, &kNoRecords); }},
        {"request on a null session", UIKIT_NO_SESSION,
         [&](Sessions&) { return uikit_get_property(nullptr, 1, L"A", 1, &value, &valueLength); }, false, true},
        {"request on a handle never handed out", UIKIT_NO_SESSION,
         [&](Sessions&) {
             // The address of a local variable: not null and readable, but never handed out by the
             // DLL as a session. It must be answered like a null session, with both out values
             // cleared.
             return uikit_get_property(reinterpret_cast<uikit_session>(&valueLength), 1, L"A", 1, &value, &valueLength);
         },
         false, true},
        {"request after the requests were closed", UIKIT_NOT_SERVING,
         [&](Sessions& s) { return uikit_get_property(s.closed, 1, L"ProductName", 11, &value, &valueLength); }, true,
         true},
        {"opening the requests after they were closed", UIKIT_NOT_SERVING,
         [&](Sessions& s) { return uikit_open_requests(s.closed, 1000); }, true},
        {"request text null with a length", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) { return uikit_get_property(s.closed, 1, nullptr, 4, &value, &valueLength); }, true, true},
        {"request text with an unpaired low surrogate", UIKIT_BAD_TEXT,
         [&](Sessions& s) { return uikit_get_property(s.closed, 1, unpaired, 3, &value, &valueLength); }, true, true},
        {"request text ending in a high surrogate", UIKIT_BAD_TEXT,
         [&](Sessions& s) { return uikit_format_text(s.closed, 1, pairedThenHigh, 3, &value, &valueLength); }, true,
         true},
        {"request without its out pointer", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) { return uikit_get_property(s.closed, 1, L"A", 1, nullptr, &valueLength); }, true},
        {"request list with a count and no lengths", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) {
             uikit_rows* rows = nullptr;
             // One column is announced and its text is given, but the array of lengths is null.
             // The other two lists are empty with a count of 0, so nothing else in the call is at
             // fault.
             return uikit_select_rows(s.closed, 1, L"Feature", 7, columns, nullptr, 1, nullptr, nullptr, 0, nullptr, 0,
                                      &rows);
         },
         true},
        {"rows of no columns", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) {
             uikit_rows* rows = nullptr;
             // Null arrays with a count of 0 are consistent with each other, so the refusal must
             // come from the rule that a selection names at least one column, which the expected
             // words check.
             return uikit_select_rows(s.closed, 1, L"Feature", 7, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, 0,
                                      &rows);
         },
         true, false, "at least one column"},
        {"feature cost of a tree that is none", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) {
             uikit_int32 kilobytes = 5;
             // The tree is 7, outside the accepted 0, 1 and 2. The failure text must list the
             // valid values, so that a caller can tell what to pass instead.
             return uikit_get_feature_cost(s.closed, 1, L"F", 1, 7, &kilobytes);
         },
         true, false, "not one of 0 (itself), 1 (with its children), 2 (with its parents)"},
        {"end event without its out pointer", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) { return uikit_end_event(s.closed, nullptr); }, true},
        {"handshake outside the initialize callback", UIKIT_BAD_ARGUMENT,
         [&](Sessions&) {
             // A stray address stands in for the handshake because a real one exists only while an
             // initialize callback runs. No session can be found from it, so the failure text goes
             // to the sessionless slot.
             return uikit_handshake_add_property(reinterpret_cast<uikit_handshake>(&valueLength), L"A", 1, L"1", 1);
         }},
        {"preparation asked for outside the initialize callback", UIKIT_BAD_ARGUMENT,
         [&](Sessions&) {
             return uikit_handshake_prepare(reinterpret_cast<uikit_handshake>(&valueLength), L"FileCost", 8);
         }},
        {"preparation read after the requests were closed", UIKIT_NOT_SERVING,
         [&](Sessions& s) { return uikit_preparation(s.closed, 1, &value, &valueLength); }, true, true},
        {"preparation read without its out pointer", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) { return uikit_preparation(s.closed, 1, &value, nullptr); }, true},
        {"installation's handle after the requests were closed", UIKIT_NOT_SERVING,
         [&](Sessions& s) { return uikit_installation(s.closed, &valueLength); }, true, false, "the requests were closed"},
        {"installation's handle without its out pointer", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) { return uikit_installation(s.closed, nullptr); }, true},
        {"installer level that is none", UIKIT_BAD_ARGUMENT,
         [&](Sessions&) { return uikit_handshake_set_installer_level(nullptr, 9); }, false, false,
         "not the one of a running initialize callback"},
        {"progress message of an unknown size", UIKIT_BAD_SIZE,
         [&](Sessions& s) { return uikit_progress_on_message(s.progress, &badMessage); }},
        {"progress message whose fields have an unknown size", UIKIT_BAD_SIZE,
         [&](Sessions& s) { return uikit_progress_on_message(s.progress, &badFields); }},
        {"progress message null", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) { return uikit_progress_on_message(s.progress, nullptr); }},
        {"progress position of range 0", UIKIT_BAD_ARGUMENT,
         [&](Sessions& s) {
             uikit_int32 position = 0;
             // A range of 0 leaves no scale to place a position on and is refused; the same call
             // with a range of 100 succeeds at the end of this test.
             return uikit_progress_position(s.progress, 0, &position);
         }},
        {"progress tracker used after its free", UIKIT_NO_SESSION,
         [&](Sessions& s) {
             uikit_int32 position = 0;
             // The range of 100 is valid, which leaves the freed tracker as the only reason for
             // the failure.
             return uikit_progress_position(s.freedProgress, 100, &position);
         }},
        {"progress tracker freed twice", UIKIT_NO_SESSION,
         [&](Sessions& s) { return uikit_progress_free(s.freedProgress); }},
    };
    // The cases run in order on the same Sessions object, so each one also shows that the failures
    // before it left the DLL usable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = reinterpret_cast<wchar_t*>(0x1234);
        valueLength = 99;
        EXPECT_EQ(c.expected, c.call(s));
        if (c.clearsValue) {
            EXPECT_EQ(value, nullptr) << "an out value is cleared on failure, even "
                                         "when it was never reached";
            EXPECT_EQ(valueLength, 0u);
        }
        // The slot is read straight after the call, before another failure can replace its text.
        // Null selects the sessionless slot, which also takes the failures of calls on progress
        // trackers.
        const std::wstring failure = LastFailure(c.onClosedSession ? s.closed : nullptr);
        EXPECT_FALSE(failure.empty());
        // The expected words are plain ASCII, so widening them one character at a time is enough
        // to search the wide text.
        EXPECT_NE(failure.find(std::wstring(c.words, c.words + std::strlen(c.words))), std::wstring::npos)
            << std::string(failure.begin(), failure.end());
    }
    // Still working after all of it.
    uikit_uint32 major = 0, minor = 0, patch = 0;
    EXPECT_EQ(UIKIT_OK, uikit_version(&major, &minor, &patch));
    EXPECT_EQ(major, static_cast<uikit_uint32>(UIKIT_C_VERSION_MAJOR));
    // The major version must match the header exactly, while the DLL may have a newer minor
    // version than the one this test was built with.
    EXPECT_GE(minor, static_cast<uikit_uint32>(UIKIT_C_VERSION_MINOR));
    // The tests run on a visible window station of a person's session.
    uikit_uint32 reason = 99;
    // The marker 99 must be replaced by 0, the reason that stands for windows that can be seen.
    EXPECT_EQ(UIKIT_OK, uikit_can_show_windows(&reason));
    EXPECT_EQ(reason, 0u);
    // The tracker refused three messages and a range of 0 earlier. Position 0 of 100 shows that
    // none of them moved it, and the starting -1 shows that the call really wrote its out value.
    uikit_int32 position = -1;
    EXPECT_EQ(UIKIT_OK, uikit_progress_position(s.progress, 100, &position));
    EXPECT_EQ(position, 0);
}

// The variable keeps the old handle after the free, and every call with it must answer
// UIKIT_NO_SESSION, neither crashing nor waiting.
TEST(CInterface, ASessionUsedAfterItsFreeIsNoSession) {
    const std::wstring line = OwnCommandLine();
    uikit_session session = nullptr;
    ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &kCallbacks, nullptr,
                                    &kNoRecords, &session));
    ASSERT_EQ(UIKIT_OK, uikit_session_free(session));
    // A non-null marker, so that the null check after the call proves the out value was cleared.
    void* event = reinterpret_cast<void*>(1);
    EXPECT_EQ(UIKIT_NO_SESSION, uikit_end_event(session, &event));
    EXPECT_EQ(event, nullptr);
    // This wait takes no time limit, so the test would hang here if the stale handle were taken
    // for a running session.
    EXPECT_EQ(UIKIT_NO_SESSION, uikit_wait_for_end(session));
    EXPECT_EQ(UIKIT_NO_SESSION, uikit_open_requests(session, 10));
    EXPECT_EQ(UIKIT_NO_SESSION, uikit_close_requests(session));
    EXPECT_EQ(UIKIT_NO_SESSION, uikit_session_free(session));
    wchar_t* text = nullptr;
    uikit_uint32 length = 0;
    // Even asking for the freed session's failure text fails, since its slot went with it. The
    // reason has to be read from the sessionless slot, as the next check does.
    EXPECT_EQ(UIKIT_NO_SESSION, uikit_last_failure(session, &text, &length));
    EXPECT_NE(LastFailure(nullptr).find(L"not live"), std::wstring::npos) << LastFailure(nullptr);
    // The name is free again: a new session starts.
    ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &kCallbacks, nullptr,
                                    &kNoRecords, &session));
    EXPECT_EQ(UIKIT_OK, uikit_session_free(session));
}

// Callbacks that answer outside the valid set, and one that waits on its own
// session.
struct Odd {
    // Written by uikit_start, before the test connects as the installer. No message can arrive
    // earlier, so the callback finds the handle already set.
    uikit_session session = nullptr;
    // Starts at -1 to mark that the callback has not run yet. It is atomic because the callback
    // and the test use it from different threads.
    std::atomic<int> waitFromCallback{-1};
    std::atomic<int> openFromCallback{-1};
    // The strings are plain objects without a lock. The test reads them only after Message has
    // returned its answer, when the callback is done writing.
    std::wstring failureAfterInitialize;
    std::wstring failureAfterOpen;
};

// 77 is not among the valid answers; the session must report the number and then go on as if the
// answer had been 0.
uikit_intptr UIKIT_CALL OddInitialize(void*, const uikit_initialize_call*, uikit_handshake) { return 77; }
uikit_intptr UIKIT_CALL OddMessage(void* user, const uikit_message*) {
    Odd& odd = *static_cast<Odd*>(user);
    // Read first, because the two calls below fail as well and would replace the text about the
    // answer 77.
    odd.failureAfterInitialize = LastFailure(odd.session);
    // The session's end cannot come while this callback is still running, so waiting for it from
    // here is refused. The limit of 0 keeps a missing refusal from hanging the test.
    odd.waitFromCallback = uikit_wait_for_end_within(odd.session, 0);
    odd.openFromCallback = uikit_open_requests(odd.session, 0);
    // Read at once, so that it holds the refusal of uikit_open_requests and not that of the wait
    // before it.
    odd.failureAfterOpen = LastFailure(odd.session);
    // Also not a valid answer. Its report is written after this function returns, so the test
    // itself reads it from the session's slot.
    return 42;
}

TEST(CInterface, ACallbackAnswerOutsideTheValidSetIsReportedAndTakenAsDocumented) {
    Odd odd;
    const uikit_callbacks callbacks{sizeof(uikit_callbacks), OddInitialize, OddMessage, nullptr, nullptr, nullptr};
    const std::wstring line = OwnCommandLine();
    ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, &odd, &kNoRecords,
                                    &odd.session));
    auto installer = ConnectAsInstaller();
    ASSERT_TRUE(installer);
    // Runs the initialize callback through the pipe and brings back its outcome. The checks below
    // rely on the callback having finished once this call returns.
    const wire::HandshakeResult handshake = installer->Initialize(7, L"C:\\folder\\", 5, false, 10000);
    EXPECT_EQ(handshake.result, 0u) << "an initialize answer that is none takes over";
    EXPECT_EQ(handshake.uiLevel, static_cast<std::uint32_t>(UIKIT_UI_NONE));
    EXPECT_EQ(installer->Message(0x04000000, 0, 10000), std::optional<std::int32_t>(0))
        << "a message answer that is none is not handled";
    EXPECT_NE(odd.failureAfterInitialize.find(L"77"), std::wstring::npos) << odd.failureAfterInitialize;
    // The type as the host's log shows it.
    EXPECT_NE(LastFailure(odd.session).find(L"42 to message type 0x04000000"), std::wstring::npos)
        << LastFailure(odd.session);
    EXPECT_EQ(odd.waitFromCallback.load(), UIKIT_CALLED_FROM_CALLBACK);
    // A C caller reads the C function's name, not the C++ kit's.
    EXPECT_EQ(odd.openFromCallback.load(), UIKIT_CALLED_FROM_CALLBACK);
    EXPECT_NE(odd.failureAfterOpen.find(L"uikit_open_requests was called from a callback"), std::wstring::npos)
        << std::string(odd.failureAfterOpen.begin(), odd.failureAfterOpen.end());
    EXPECT_EQ(odd.failureAfterOpen.find(L"OpenRequests"), std::wstring::npos);
    // The exchange empties the variable, so this expression holds the test's last reference to the
    // connection and drops it when the statement ends. The session can then see its end, which the
    // next wait expects within ten seconds.
    EXPECT_EQ(std::exchange(installer, nullptr)->Shutdown(), std::optional<std::int32_t>(0));
    EXPECT_EQ(UIKIT_OK, uikit_wait_for_end_within(odd.session, 10000));
    EXPECT_EQ(UIKIT_OK, uikit_session_free(odd.session));
}

// Each answer of the initialize callback, with a property and the preparation's ask added to it.
uikit_intptr UIKIT_CALL AnswerWithProperty(void* user, const uikit_initialize_call*, uikit_handshake handshake) {
    // The lengths count characters without the terminating null: 8 for C_ANSWER, 3 for yes and 21
    // for the two action names with their semicolon.
    uikit_handshake_add_property(handshake, L"C_ANSWER", 8, L"yes", 3);
    uikit_handshake_prepare(handshake, L"CostInitialize;Format", 21);
    // The user pointer leads to the answer of the current round, so one callback serves all three
    // of them.
    return *static_cast<const uikit_intptr*>(user);
}

TEST(CInterface, TheInitializeAnswerReachesTheInstallerWithItsProperties) {
    struct Expected {
        uikit_intptr answer;
        std::uint32_t result;
        std::uint32_t uiLevel;
    };
    // 0 takes over without any UI level. 1603 passes through as the result and leaves the level at
    // none. UIKIT_UI_REDUCED comes back both as the result and as the level. The properties are
    // expected in all three rounds, even with 1603.
    for (const Expected e : {Expected{0, 0, UIKIT_UI_NONE}, Expected{1603, 1603, UIKIT_UI_NONE},
                             Expected{UIKIT_UI_REDUCED, UIKIT_UI_REDUCED, UIKIT_UI_REDUCED}}) {
        SCOPED_TRACE(e.answer);
        // A copy that can be changed, because the user pointer is a plain void* and e is const. It
        // lives to the end of the round, past the session's free.
        uikit_intptr answer = e.answer;
        const uikit_callbacks callbacks{
            sizeof(uikit_callbacks), AnswerWithProperty, NotHandled, nullptr, nullptr, nullptr};
        const std::wstring line = OwnCommandLine();
        uikit_session session = nullptr;
        ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, &answer,
                                        &kNoRecords, &session));
        auto installer = ConnectAsInstaller();
        ASSERT_TRUE(installer);
        const wire::HandshakeResult handshake = installer->Initialize(7, L"C:\\folder\\", 5, false, 10000);
        EXPECT_EQ(handshake.result, e.result);
        EXPECT_EQ(handshake.uiLevel, e.uiLevel);
        // The property, then the preparation's pair, in the order they were added.
        EXPECT_EQ(handshake.properties,
                  (wire::PropertyList{{L"C_ANSWER", L"yes"}, {L"EmbeddedUIPrepare", L"CostInitialize;Format"}}));
        // Each round must free its session before the next begins, because all of them use the
        // pipe name made from this process's id.
        EXPECT_EQ(UIKIT_OK, uikit_session_free(session));
    }
}

// The handshake calls' refusals, each read from the session's own slot right
// after it, in the initialize callback.
struct Refusals {
    // Filled in by uikit_start before the installer connects, so the callback can already read
    // this session's slot.
    uikit_session session = nullptr;
    std::vector<uikit_status> statuses;
    std::vector<std::wstring> texts;
};

uikit_intptr UIKIT_CALL RefusedHandshakes(void* user, const uikit_initialize_call*, uikit_handshake handshake) {
    Refusals& refusals = *static_cast<Refusals*>(user);
    const wchar_t unpaired[] = {L'A', 0xDC00};
    // One character over the limit: 16 * 1024 * 1024 is 16777216, and the name has 16777217. The
    // failure text is expected to state both numbers.
    const std::wstring longName(16u * 1024 * 1024 + 1, L'N');
    // Takes the status and then reads the text before the next call is made. All four refusals use
    // the same slot, so reading them together at the end would give only the last one.
    const auto note = [&](uikit_status status) {
        refusals.statuses.push_back(status);
        refusals.texts.push_back(LastFailure(refusals.session));
    };
    note(uikit_handshake_set_installer_level(handshake, 9));
    note(uikit_handshake_add_property(handshake, L"", 0, L"x", 1));
    note(uikit_handshake_prepare(handshake, unpaired, 2));
    note(uikit_handshake_add_property(handshake, longName.c_str(), static_cast<uikit_uint32>(longName.size()), L"x", 1));
    // The refused calls do not spoil the handshake: the callback still takes over, and the
    // installer must see result 0 and no properties.
    return 0;
}

TEST(CInterface, AHandshakeCallsRefusalIsReadFromItsSessionsSlot) {
    Refusals refusals;
    const uikit_callbacks callbacks{sizeof(uikit_callbacks), RefusedHandshakes, NotHandled, nullptr, nullptr, nullptr};
    const std::wstring line = OwnCommandLine();
    ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, &refusals,
                                    &kNoRecords, &refusals.session));
    auto installer = ConnectAsInstaller();
    ASSERT_TRUE(installer);
    const wire::HandshakeResult handshake = installer->Initialize(7, L"C:\\folder\\", 5, false, 10000);
    EXPECT_EQ(handshake.result, 0u);
    EXPECT_EQ(handshake.uiLevel, static_cast<std::uint32_t>(UIKIT_UI_NONE)) << "a refused level changes nothing";
    EXPECT_TRUE(handshake.properties.empty()) << "no refused property is sent";
    // In the order of the calls in RefusedHandshakes: the level 9, the empty name, the unpaired
    // surrogate and the name that is too long. The words below follow the same order and are
    // matched by index.
    const std::vector<uikit_status> statuses = {UIKIT_BAD_ARGUMENT, UIKIT_BAD_ARGUMENT, UIKIT_BAD_TEXT,
                                                UIKIT_BAD_ARGUMENT};
    const std::vector<const wchar_t*> words = {L"the UI level 9 is not one of 0 to 5",
                                               L"the property's name is empty",
                                               L"the action names is not valid UTF-16",
                                               L"the property's name holds 16777217 characters, more than the 16777216"};
    EXPECT_EQ(refusals.statuses, statuses);
    // Stops the test if the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(refusals.texts.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_NE(refusals.texts[i].find(words[i]), std::wstring::npos)
            << std::string(refusals.texts[i].begin(), refusals.texts[i].end());
    EXPECT_EQ(std::exchange(installer, nullptr)->Shutdown(), std::optional<std::int32_t>(0));
    EXPECT_EQ(UIKIT_OK, uikit_wait_for_end_within(refusals.session, 10000));
    EXPECT_EQ(UIKIT_OK, uikit_session_free(refusals.session));
}

// Threads that free one session at the same moment: one free answers OK,
// every other UIKIT_NO_SESSION, round after round.
TEST(CInterface, OfFreesAtOnceExactlyOneSucceeds) {
    const std::wstring line = OwnCommandLine();
    constexpr int kRounds = 30;
    constexpr int kThreads = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        uikit_session session = nullptr;
        ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &kCallbacks, nullptr,
                                        &kNoRecords, &session));
        // A manual-reset event: a single SetEvent lets all the threads go together and it stays
        // set for one that arrives late. An auto-reset event would release only one of them.
        const proxy::UniqueHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::vector<std::future<uikit_status>> frees;
        for (int i = 0; i < kThreads; ++i)
            frees.push_back(std::async(std::launch::async, [&] {
                // The limit lets a thread go on by itself if the event is never set, so the get
                // below cannot block for good.
                WaitForSingleObject(go.get(), 10000);
                return uikit_session_free(session);
            }));
        SetEvent(go.get());
        int ok = 0, noSession = 0;
        for (auto& free : frees) {
            const uikit_status status = free.get();
            // Each comparison adds 0 or 1. With four threads the totals must be 1 and 3, which
            // leaves no room for any third status.
            ok += status == UIKIT_OK;
            noSession += status == UIKIT_NO_SESSION;
        }
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(noSession, kThreads - 1);
    }
}

// A message callback held until the test lets it go, and what the session's
// callbacks did.
struct Held {
    // Set by the callback once it is running, so that the test can start the free at a moment when
    // a callback is surely active.
    proxy::UniqueHandle entered{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Manual-reset, so it may be set twice: by the hang guard and again on the normal path.
    proxy::UniqueHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Counts the calls of CountEnded. It must stay 0, because after the free not even the callback
    // that reports the session's end may run.
    std::atomic<int> endedCalls{0};
};

uikit_intptr UIKIT_CALL HeldMessage(void* user, const uikit_message*) {
    Held& held = *static_cast<Held*>(user);
    SetEvent(held.entered.get());
    // The limit of 30 seconds keeps a failing test from holding the session's callback for good,
    // and with it the free that waits for the callback.
    WaitForSingleObject(held.release.get(), 30000);
    // No answer: the kit writes that down in the session's failure text, after the free.
    return 42;
}
uikit_intptr UIKIT_CALL CountEnded(void* user, uikit_intptr, const wchar_t*, uikit_uint32) {
    ++static_cast<Held*>(user)->endedCalls;
    return 0;
}

// A free on one thread while a callback runs and other threads wait for the
// session's end: every waiter is released with UIKIT_NO_SESSION while the
// callback still runs, a second free at the same time answers
// UIKIT_NO_SESSION, the free answers OK once the callback has returned, and
// no callback runs after it.
TEST(CInterface, AFreeWhileACallbackRunsReleasesEveryWaiter) {
    Held held;
    const uikit_callbacks callbacks{sizeof(uikit_callbacks), TakeOver, HeldMessage, nullptr, nullptr, CountEnded};
    const std::wstring line = OwnCommandLine();
    uikit_session session = nullptr;
    ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, &held,
                                    &kNoRecords, &session));
    auto installer = ConnectAsInstaller();
    ASSERT_TRUE(installer);
    ASSERT_EQ(installer->Initialize(7, L"C:\\folder\\", 5, false, 10000).result, 0u);
    // The message whose callback the test holds.
    auto asked = std::async(std::launch::async, [&] { return installer->Message(0x04000000, 0, 30000); });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held.entered.get(), 10000));

    // Each waiter has seen the session live and unended before it waits.
    constexpr int kWaiters = 3;
    std::vector<proxy::UniqueHandle> ready;
    std::vector<std::future<uikit_status>> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        ready.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // The plain handle is taken here and copied into the lambda. The vector may move its
        // elements when it grows, so a thread that holds a reference into it could be left with a
        // dangling one.
        const HANDLE readyEvent = ready.back().get();
        waiters.push_back(std::async(std::launch::async, [&session, readyEvent, i] {
            // A wait of 0 that times out proves the session is live and has not ended. Any other
            // answer leaves the event unset and returns a status that the later check rejects.
            if (uikit_wait_for_end_within(session, 0) != UIKIT_TIMED_OUT) return UIKIT_INTERNAL_ERROR;
            SetEvent(readyEvent);
            // The first waiter has a time limit and the other two have none, so both functions are
            // tested. Its 60 seconds outlast the guard's 20, so a wait that merely expires is not
            // mistaken for a release.
            return i == 0 ? uikit_wait_for_end_within(session, 60000) : uikit_wait_for_end(session);
        }));
    }
    for (const auto& event : ready) ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event.get(), 10000));
    // Room for the waiters to enter their waits.
    Sleep(200);
    // Both frees run on other threads, because the one that succeeds returns only after the held
    // callback, which this thread still has to release.
    auto freed = std::async(std::launch::async, [&] { return uikit_session_free(session); });
    auto freedToo = std::async(std::launch::async, [&] { return uikit_session_free(session); });

    // Hang guards: the waiters return while the callback is still held (else
    // the callback is let go, so that the waiters see the end).
    for (auto& waiter : waiters) {
        if (waiter.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "a waiter was not released by the free";
            SetEvent(held.release.get());
        }
        // Comes before the callback is let go on the normal path, so the waiters must be released
        // by the free itself and not by the callback's return.
        EXPECT_EQ(waiter.get(), UIKIT_NO_SESSION);
    }
    // The waiters failed on their own threads. Their reason is read here from the sessionless
    // slot, since the freed session's slot can no longer be asked.
    EXPECT_NE(LastFailure(nullptr).find(L"freed"), std::wstring::npos);
    SetEvent(held.release.get());
    const uikit_status first = freed.get(), second = freedToo.get();
    // Either thread may win. As UIKIT_OK is the smaller value, the minimum and the maximum check
    // that one free succeeded and the other was refused, whichever came first.
    EXPECT_EQ(std::min(first, second), UIKIT_OK);
    EXPECT_EQ(std::max(first, second), UIKIT_NO_SESSION);
    EXPECT_EQ(held.endedCalls.load(), 0) << "no callback after the free";
    // The held message's answer crossed before the pipe closed, or did not: either is the kit's.
    (void)asked.get();
}

}  // namespace
