#pragma once
// What a uikit_session stands for: the kit's Session, the handler that turns
// its calls into the caller's C callbacks, the request client, and the last
// failure's text.

#include "FailureText.h"
#include "LiveObjects.h"
#include "base/Holders.h"
#include "uikit/Session.h"
#include "uikit/uikit_c.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace uikit::capi {

struct SessionObject;

// The answer being made in the initialize callback (a uikit_handshake).
struct HandshakeObject {
    HandshakeAnswer answer = HandshakeAnswer::TakeOver();
    // Whose callback it is: the handshake's failure texts are that session's.
    std::weak_ptr<SessionObject> session;
};
LiveObjects<HandshakeObject>& LiveHandshakes();

class CallbackHandler final : public Handler {
public:
    CallbackHandler(SessionObject& owner, const uikit_callbacks& callbacks, void* user)
        : owner_(owner), callbacks_(callbacks), user_(user) {}

    HandshakeAnswer OnInitialize(const InitializeCall& call) override;
    Answer OnMessage(const Message& message) override;
    std::int32_t OnStartupDone() override;
    std::uint32_t OnShutdown() override;
    void OnEnded(const std::optional<Error>& reason) override;

private:
    SessionObject& owner_;
    const uikit_callbacks callbacks_;
    void* const user_;
};

struct SessionObject : std::enable_shared_from_this<SessionObject> {
    SessionObject(const uikit_callbacks& callbacks, void* user) : handler(*this, callbacks, user) {}

    CallbackHandler handler;
    FailureText failure;

    // Requests are made one at a time, from whichever thread.
    std::mutex requestLock;
    std::optional<RequestClient> requests;
    bool requestsClosed = false;

    // Signalled when uikit_session_free begins: it ends the waits of calls
    // on other threads. Null when it could not be made (the start refuses).
    const proxy::UniqueHandle freed{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

    // The kit's session, lent to one call for its length; empty once the
    // session is being freed.
    class Lent {
    public:
        explicit Lent(SessionObject& owner);
        ~Lent();
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        explicit operator bool() const noexcept { return session_ != nullptr; }
        Session* operator->() const noexcept { return session_; }

    private:
        SessionObject& owner_;
        Session* session_ = nullptr;
    };

    void Hold(Session session);
    // Whether uikit_session_free has begun.
    bool Freed() const noexcept { return freeing_; }
    // Begins the free: no call is lent the session any more, waiting calls
    // are released (freed), and once every lent call has returned the
    // session is handed over to be ended. The calls that hold it return at
    // once (the waits for the end) or within their own bound
    // (uikit_open_requests).
    std::optional<Session> Retire();

private:
    std::mutex useLock_;
    std::condition_variable returned_;
    int lent_ = 0;
    std::atomic<bool> freeing_{false};
    std::optional<Session> session_;
};

LiveObjects<SessionObject>& LiveSessions();

// Whether this thread is inside a callback of session.
bool InCallbackOf(const SessionObject& session) noexcept;
// Whether this thread is inside a callback of any session.
bool InAnyCallback() noexcept;

}  // namespace uikit::capi
