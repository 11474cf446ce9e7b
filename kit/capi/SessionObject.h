#pragma once
// What a uikit_session stands for: the kit's Session, the handler that turns
// its calls into the caller's C callbacks, the request client, and the last
// failure's text.

#include "FailureText.h"
#include "LiveObjects.h"
#include "uikit/Session.h"
#include "uikit/uikit_c.h"

#include <mutex>
#include <optional>

namespace uikit::capi {

struct SessionObject;

// The answer being made in the initialize callback (a uikit_handshake).
struct HandshakeObject {
    HandshakeAnswer answer = HandshakeAnswer::TakeOver();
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

struct SessionObject {
    SessionObject(const uikit_callbacks& callbacks, void* user) : handler(*this, callbacks, user) {}

    CallbackHandler handler;
    std::optional<Session> session;
    FailureText failure;

    // Requests are made one at a time, from whichever thread.
    std::mutex requestLock;
    std::optional<RequestClient> requests;
    bool requestsClosed = false;
};

LiveObjects<SessionObject>& LiveSessions();

// Whether this thread is inside a callback of session.
bool InCallbackOf(const SessionObject& session) noexcept;

}  // namespace uikit::capi
