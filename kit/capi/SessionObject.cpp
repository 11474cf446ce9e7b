#include "SessionObject.h"

#include "MessageView.h"

namespace uikit::capi {

namespace {

thread_local const SessionObject* calling = nullptr;

// Marks this thread as inside a callback of session while it runs.
class InsideCallback {
public:
    explicit InsideCallback(const SessionObject& session) : outer_(calling) { calling = &session; }
    ~InsideCallback() { calling = outer_; }
    InsideCallback(const InsideCallback&) = delete;
    InsideCallback& operator=(const InsideCallback&) = delete;

private:
    const SessionObject* outer_;
};

bool IsAnswer(uikit_intptr answer) { return answer >= UIKIT_ANSWER_INTERNAL_ERROR && answer <= UIKIT_ANSWER_NO; }

// 0 takes over, 1603 fails, a UI level from None to Full declines.
bool IsHandshakeResult(uikit_intptr result) {
    return result == 0 || result == 1603 || (result >= UIKIT_UI_NONE && result <= UIKIT_UI_FULL);
}

uikit_uint32 Length(const std::wstring& text) { return static_cast<uikit_uint32>(text.size()); }

}  // namespace

LiveObjects<HandshakeObject>& LiveHandshakes() {
    static LiveObjects<HandshakeObject> handshakes;
    return handshakes;
}

LiveObjects<SessionObject>& LiveSessions() {
    static LiveObjects<SessionObject> sessions;
    return sessions;
}

bool InCallbackOf(const SessionObject& session) noexcept { return calling == &session; }

HandshakeAnswer CallbackHandler::OnInitialize(const InitializeCall& call) {
    const uikit_initialize_call view{sizeof(uikit_initialize_call),
                                     call.install.value,
                                     call.resourceFolder.c_str(),
                                     Length(call.resourceFolder),
                                     static_cast<uikit_uint32>(call.uiLevel),
                                     call.uiLevelFlags,
                                     call.limitUi ? 1 : 0};
    auto handshake = std::make_shared<HandshakeObject>();
    const void* handle = LiveHandshakes().Add(handshake);
    uikit_intptr result = 0;
    {
        const InsideCallback inside(owner_);
        result = callbacks_.initialize(user_, &view, static_cast<uikit_handshake>(const_cast<void*>(handle)));
    }
    (void)LiveHandshakes().Remove(handle);
    if (!IsHandshakeResult(result)) {
        owner_.failure.Set(L"the initialize callback answered " + std::to_wstring(result) +
                           L", which is not 0, 1603 or a UI level from 2 to 5: "
                           L"taken as 0, the program takes over");
        result = 0;
    }
    if (result == 0) return std::move(handshake->answer);
    if (result == 1603) return HandshakeAnswer::Fail();
    return HandshakeAnswer::Decline(static_cast<UILevel>(result));
}

Answer CallbackHandler::OnMessage(const Message& message) {
    const MessageView view(message);
    uikit_intptr answer = 0;
    {
        const InsideCallback inside(owner_);
        answer = callbacks_.message(user_, &view.Get());
    }
    if (!IsAnswer(answer)) {
        owner_.failure.Set(L"the message callback answered " + std::to_wstring(answer) + L" to message type " +
                           std::to_wstring(message.type) + L", which is no answer: taken as 0, not handled");
        return Answer::NotHandled;
    }
    return static_cast<Answer>(answer);
}

std::int32_t CallbackHandler::OnStartupDone() {
    if (!callbacks_.startup_done) return 0;
    const InsideCallback inside(owner_);
    return static_cast<std::int32_t>(callbacks_.startup_done(user_));
}

std::uint32_t CallbackHandler::OnShutdown() {
    if (!callbacks_.shutdown) return 0;
    const InsideCallback inside(owner_);
    return static_cast<std::uint32_t>(callbacks_.shutdown(user_));
}

void CallbackHandler::OnEnded(const std::optional<Error>& reason) {
    if (!callbacks_.ended) return;
    const InsideCallback inside(owner_);
    if (reason)
        (void)callbacks_.ended(user_, static_cast<uikit_intptr>(reason->failure), reason->message.c_str(),
                               Length(reason->message));
    else
        (void)callbacks_.ended(user_, UIKIT_OK, L"", 0);
}

}  // namespace uikit::capi
