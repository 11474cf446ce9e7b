#pragma once
// An export's call on a session: the handle looked up (UIKIT_NO_SESSION when
// it is none) and the refusal's text kept with the session it was made on;
// once the session is being freed, where no one can read it any more, with
// the calls that had no live session.

#include "ExportCall.h"
#include "SessionObject.h"

#include <memory>

namespace uikit::capi {

class SessionCall : public ExportCall {
public:
    explicit SessionCall(uikit_session handle) : session_(LiveSessions().Find(handle)) {
        if (!session_) Refuse(UIKIT_NO_SESSION, L"the session is not live: null, freed, or never one");
    }
    // The session; null after a refusal.
    SessionObject* Session() const noexcept { return *this ? session_.get() : nullptr; }
    uikit_status Finish() {
        return ExportCall::Finish(session_ && !session_->Freed() ? session_->failure : SessionlessFailure());
    }

private:
    std::shared_ptr<SessionObject> session_;
};

// An export's call on the handshake of a running initialize callback: its
// refusals are that callback's session's.
class HandshakeCall : public ExportCall {
public:
    explicit HandshakeCall(uikit_handshake handle) : handshake_(LiveHandshakes().Find(handle)) {
        if (!handshake_) Refuse(UIKIT_BAD_ARGUMENT, L"the handshake is not the one of a running initialize callback");
    }
    // The answer being made; null after a refusal.
    HandshakeAnswer* Handshake() const noexcept { return *this ? &handshake_->answer : nullptr; }
    uikit_status Finish() {
        const auto session = handshake_ ? handshake_->session.lock() : nullptr;
        return ExportCall::Finish(session ? session->failure : SessionlessFailure());
    }

private:
    std::shared_ptr<HandshakeObject> handshake_;
};

}  // namespace uikit::capi
