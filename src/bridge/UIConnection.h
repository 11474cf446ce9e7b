#pragma once
// The client end of the UI program's pipe and the calls made on it. Each call
// (write, flush, read of its answer) holds the connection's lock, so calls
// from the installer's thread and the start-up thread never interleave.

#include "protocol/PipeTransport.h"
#include "base/Holders.h"
#include "protocol/BufferedStream.h"
#include "protocol/UICalls.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace proxy {

// The product's bounds on the answers that need no person (see UIProgramLimits).
inline constexpr DWORD kInitializeAnswerMs = 60000;
inline constexpr DWORD kStartupAnswerMs = 30000;
inline constexpr DWORD kMessageAnswerMs = 60000;

class UIConnection {
public:
    // Opens pipeName as its client until it opens on a server whose process
    // is the program's, the program ends, or timeoutMs passes. Identification
    // level only: a process that created a pipe of this name cannot act with
    // the installer's token. Null when no connection was made.
    static std::shared_ptr<UIConnection> Connect(const std::wstring& pipeName, DWORD programProcessId,
                                                 HANDLE programProcess, DWORD timeoutMs);

    UIConnection(UniqueFile pipe, UniqueHandle programProcess) noexcept;
    UIConnection(const UIConnection&) = delete;
    UIConnection& operator=(const UIConnection&) = delete;

    // Each call waits for its answer at most answerMs: a call whose answer
    // needs no person is bounded by its caller, and past the bound the answer
    // counts as unreadable and the connection as failed (a late answer could
    // only be mistaken for the next one). INFINITE: a person may be deciding.

    // The initialize call; the reply holds what arrived of the program's answer.
    // A reply that asks for the record's texts turns every later message call
    // into the message-record call.
    wire::HandshakeResult Initialize(std::uint32_t installHandle, WideTextView resourceFolder, std::uint32_t uiLevel,
                               bool limitUiFlag, DWORD answerMs = kInitializeAnswerMs);
    // nullopt when the answer could not be read whole.
    // With the record's texts, these are read from the installer (install
    // handle 0) before the call is written.
    std::optional<std::int32_t> Message(std::uint32_t messageType, std::uint32_t recordHandle,
                                        DWORD answerMs = INFINITE);
    std::optional<std::int32_t> StartupDone(DWORD answerMs = kStartupAnswerMs);
    // No bound: the program's finish page may be waiting for the user.
    std::optional<std::int32_t> Shutdown();
    // Whether a call's answer did not come within its bound.
    bool TimedOut() const noexcept { return transport_.TimedOut(); }
    // Whether an answer could not be read whole: the connection stays
    // failed. Asked on the installer's thread while no other makes calls
    // (right after the initialize call).
    bool Broken() const noexcept { return !stream_.Good(); }

private:
    // Holds the call's lock; bounds the answer, then lifts the bound again.
    template <typename Call>
    auto Bounded(DWORD answerMs, Call&& call) {
        transport_.BoundFromNow(answerMs);
        auto answer = call();
        transport_.BoundFromNow(INFINITE);
        return answer;
    }

    UniqueFile pipe_;
    // Owned here: the start-up thread may make its calls after the handler has let go of the program.
    UniqueHandle programProcess_;
    wire::PipeTransport transport_;
    wire::BufferedStream stream_;
    std::mutex lock_;
    // Set by the initialize call, before any other thread makes a call.
    bool messageRecords_ = false;
};

}  // namespace proxy
