#pragma once
// An export's call on a session: the handle looked up (UIKIT_NO_SESSION when
// it is none) and the refusal's text kept with the session it was made on.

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
    uikit_status Finish() { return ExportCall::Finish(session_ ? session_->failure : SessionlessFailure()); }

private:
    std::shared_ptr<SessionObject> session_;
};

}  // namespace uikit::capi
