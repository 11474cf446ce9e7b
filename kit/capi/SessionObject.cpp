#include "SessionObject.h"

#include "MessageView.h"

#include <cstdio>
#include <iterator>
#include <utility>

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

// The session object, held by a callback while it runs: a free that stopped
// waiting for the callback at its bound must not destroy the handler under it.
std::shared_ptr<SessionObject> HoldWhileRunning(SessionObject& owner) {
    return owner.weak_from_this().lock();
}

bool IsAnswer(uikit_intptr answer) { return answer >= UIKIT_ANSWER_INTERNAL_ERROR && answer <= UIKIT_ANSWER_NO; }

// 0 takes over, 1603 fails, a UI level from None to Full declines.
bool IsHandshakeResult(uikit_intptr result) {
    return result == 0 || result == 1603 || (result >= UIKIT_UI_NONE && result <= UIKIT_UI_FULL);
}

uikit_uint32 Length(const std::wstring& text) { return static_cast<uikit_uint32>(text.size()); }

// A message type as the host's log shows it: 0x04000000.
std::wstring HexType(std::uint32_t type) {
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"0x%08X", static_cast<unsigned>(type));
    return text;
}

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
bool InAnyCallback() noexcept { return calling != nullptr; }

SessionObject::Lent::Lent(SessionObject& owner) : owner_(owner) {
    const std::lock_guard<std::mutex> guard(owner_.useLock_);
    if (owner_.freeing_ || !owner_.session_) return;
    session_ = &*owner_.session_;
    ++owner_.lent_;
}

SessionObject::Lent::~Lent() {
    if (!session_) return;
    const std::lock_guard<std::mutex> guard(owner_.useLock_);
    if (--owner_.lent_ == 0) owner_.returned_.notify_all();
}

void SessionObject::Hold(Session session) {
    const std::lock_guard<std::mutex> guard(useLock_);
    session_.emplace(std::move(session));
}

std::optional<Session> SessionObject::Retire() {
    std::unique_lock<std::mutex> guard(useLock_);
    freeing_ = true;
    SetEvent(freed.get());
    // Not bounded here: every call that holds the session is released by
    // the event or ends within its own bound.
    returned_.wait(guard, [&] { return lent_ == 0; });
    return std::exchange(session_, std::nullopt);
}

HandshakeAnswer CallbackHandler::OnInitialize(const InitializeCall& call) {
    const uikit_initialize_call view{sizeof(uikit_initialize_call),
                                     call.install.value,
                                     call.resourceFolder.c_str(),
                                     Length(call.resourceFolder),
                                     static_cast<uikit_uint32>(call.uiLevel),
                                     call.uiLevelFlags,
                                     call.limitUi ? 1 : 0};
    const auto alive = HoldWhileRunning(owner_);
    auto handshake = std::make_shared<HandshakeObject>();
    handshake->session = alive;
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
    // The properties go with any answer; the installer's level is the decline's own.
    HandshakeAnswer answer =
        result == 1603 ? HandshakeAnswer::Fail() : HandshakeAnswer::Decline(static_cast<UILevel>(result));
    answer.properties = std::move(handshake->answer.properties);
    return answer;
}

Answer CallbackHandler::OnMessage(const Message& message) {
    const auto alive = HoldWhileRunning(owner_);
    const MessageView view(message);
    uikit_intptr answer = 0;
    {
        const InsideCallback inside(owner_);
        answer = callbacks_.message(user_, &view.Get());
    }
    if (!IsAnswer(answer)) {
        owner_.failure.Set(L"the message callback answered " + std::to_wstring(answer) + L" to message type " +
                           HexType(message.type) + L", which is no answer: taken as 0, not handled");
        return Answer::NotHandled;
    }
    return static_cast<Answer>(answer);
}

std::int32_t CallbackHandler::OnStartupDone() {
    if (!callbacks_.startup_done) return 0;
    const auto alive = HoldWhileRunning(owner_);
    const InsideCallback inside(owner_);
    return static_cast<std::int32_t>(callbacks_.startup_done(user_));
}

std::uint32_t CallbackHandler::OnShutdown() {
    if (!callbacks_.shutdown) return 0;
    const auto alive = HoldWhileRunning(owner_);
    const InsideCallback inside(owner_);
    return static_cast<std::uint32_t>(callbacks_.shutdown(user_));
}

void CallbackHandler::OnEnded(const std::optional<Error>& reason) {
    if (!callbacks_.ended) return;
    const auto alive = HoldWhileRunning(owner_);
    const InsideCallback inside(owner_);
    if (reason)
        (void)callbacks_.ended(user_, static_cast<uikit_intptr>(reason->failure), reason->message.c_str(),
                               Length(reason->message));
    else
        (void)callbacks_.ended(user_, UIKIT_OK, L"", 0);
}

}  // namespace uikit::capi
