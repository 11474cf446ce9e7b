#include "uikit/Session.h"

#include "CallRecorder.h"
#include "CallbackSequence.h"
#include "EndWatch.h"
#include "InstallerProcesses.h"
#include "MessageParts.h"
#include "RequestClientConnection.h"
#include "RequestPipeClient.h"
#include "UIPipe.h"
#include "protocol/BufferedStream.h"
#include "protocol/MessageAnswerWait.h"
#include "protocol/PipeNames.h"
#include "protocol/PipeTransport.h"
#include "protocol/UICalls.h"

#include <windows.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace uikit {
namespace {

constexpr DWORD kCancelPauseMs = 50;
// How long the session waits, after the shutdown call's answer, for the
// installer to close its end: it is reading already, so this is only a bound
// for one that keeps the connection.
constexpr DWORD kAnswerReadMs = 3000;

// Closing or disconnecting this end of the pipe drops what the installer has
// not read yet, so the session ends once the installer has closed its end
// (it does so after reading) or the bound has passed.
void AwaitInstallersClose(wire::PipeTransport& transport) {
    transport.BoundFromNow(kAnswerReadMs);
    std::uint8_t ignored[16];
    while (transport.ReadSome(ignored, sizeof ignored) != 0) {
    }
}
constexpr std::uint32_t kBasicLevel = static_cast<std::uint32_t>(UILevel::Basic);

// Manual reset: once set it stays set, so waiters that come late, or several at once, all get
// through.
proxy::UniqueHandle ManualEvent() { return proxy::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

// A negative duration becomes 0, and 5000000000 ms becomes 4294967294, one below INFINITE.
DWORD Milliseconds(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return 0;
    // INFINITE is no bound: a longer duration waits one millisecond less.
    return duration.count() >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(duration.count());
}

// Lets a dispatcher that runs on this thread hand back the kit's thread,
// which may be waiting for it in SendMessage, while the destructor waits.
void ServeSentMessages() {
    // Peeking delivers pending sent messages as a side effect. PM_NOREMOVE with the send-message
    // filter leaves the program's posted messages in its queue.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

// A program that takes over leaves the installer a level to show beside it:
// "no change" or "default" would keep the installer's own full UI there.
UILevel TakenOverLevel(const HandshakeAnswer& answer) {
    const bool takesOver = answer.result == 0;
    if (takesOver && (answer.uiLevel == UILevel::NoChange || answer.uiLevel == UILevel::Default)) return UILevel::None;
    return answer.uiLevel;
}

Error NoSessionError() { return Error{Failure::NoSession, L"the session was moved from", 0}; }
Error FromCallbackError(const wchar_t* what) {
    return Error{Failure::CalledFromCallback,
                 std::wstring(what) + L" was called from a callback, which would wait for itself", 0};
}

}  // namespace

struct Session::State : std::enable_shared_from_this<Session::State> {
    State(Handler& h, Options o, unsigned long id, std::unique_ptr<InstallerProcesses> watched,
          proxy::UniqueFile uiPipe)
        : handler(h), options(std::move(o)), clientId(id), installer(std::move(watched)), pipe(std::move(uiPipe)),
          sequence(options.dispatcher, bool(options.reportAnswer)) {}

    Handler& handler;
    const Options options;
    // The installer's client, which the pipes are named after.
    const unsigned long clientId;
    // The peer of both pipes; its end, or the client's, ends the session.
    const std::unique_ptr<InstallerProcesses> installer;
    const proxy::UniqueFile pipe;
    const proxy::UniqueHandle ended = ManualEvent();
    const proxy::UniqueHandle answered = ManualEvent();
    const proxy::UniqueHandle threadDone = ManualEvent();
    // Where the program's code runs. With Options::reportAnswer the kit's
    // thread reads ahead and the sequence has a thread of its own.
    CallbackSequence sequence;

    ~State() {
        // Waits for a running watch callback, so it never sees a freed state.
        if (installerWatch) UnregisterWaitEx(installerWatch, INVALID_HANDLE_VALUE);
    }

    std::mutex lock;
    bool reasonKnown = false;
    bool endedCalled = false;
    std::optional<Error> reason;
    HANDLE installerWatch = nullptr;
    bool serving = false;
    // The initialize call's handle, which the request client hands out.
    InstallHandle install;
    std::thread thread;

    // The bytes of a call as they arrived, in the sequence before its callback.
    void Trace(const std::vector<std::uint8_t>& bytes, bool complete) {
        sequence.Post([self = shared_from_this(), bytes, complete] { self->options.traceCall(bytes, complete); });
    }

    // The first reason wins.
    void Decide(std::optional<Error> why) {
        const std::lock_guard<std::mutex> guard(lock);
        if (reasonKnown) return;
        reasonKnown = true;
        reason = std::move(why);
    }
    // The event is set at once, OnEnded runs in the sequence, last.
    void Signal(std::optional<Error> why) {
        Decide(std::move(why));
        SetEvent(ended.get());
    }

    void End(std::optional<Error> why) {
        Signal(std::move(why));
        std::optional<Error> told;
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (endedCalled) return;
            endedCalled = true;
            told = reason;
        }
        (void)sequence.Run([&] { handler.OnEnded(told); return 0; }, 0);
    }

    // The installer's end is the connection's end even while a callback holds the kit's thread.
    static void CALLBACK InstallerEnded(PVOID self, BOOLEAN) {
        const State& state = *static_cast<State*>(self);
        static_cast<State*>(self)->Signal(state.installer->WhyGone());
    }

    void Serve();
    bool Answer(wire::ByteStream& stream, const wire::ReceivedUICall& call);
    void Stop();
    Result<void> WaitForEnd(DWORD milliseconds);
};

void Session::State::Serve() {
    wire::PipeTransport pipeTransport(pipe.get(), installer->Gone());
    const DWORD connectMs = Milliseconds(options.connectTimeout);
    if (!pipeTransport.AcceptClient(installer->PeerId(), connectMs)) {
        const bool installerEnded = WaitForSingleObject(installer->Gone(), 0) == WAIT_OBJECT_0;
        std::wstring why = installerEnded ? installer->WhyGone().message + L" before it connected"
                                          : L"the process that started this program (" +
                                                std::to_wstring(installer->PeerId()) + L") did not connect within " +
                                                std::to_wstring(connectMs) +
                                                L" ms: a UI program is started by an installation's embedded UI, "
                                                L"not by hand or by another program";
        if (pipeTransport.TurnedAway())
            why += L"; " + std::to_wstring(pipeTransport.TurnedAway()) +
                   L" other processes connected and were turned away, the last " +
                   std::to_wstring(pipeTransport.LastTurnedAway());
        End(Error{Failure::ProxyNeverCame, std::move(why), 0});
        return;
    }
    EndWatch watch(pipeTransport);
    wire::BufferedStream stream(watch);
    for (;;) {
        CallRecorder recorder(stream);
        std::optional<wire::ReceivedUICall> call = wire::ReadUICall(recorder);
        if (options.traceCall && (call || !recorder.Taken().empty())) Trace(recorder.Taken(), call.has_value());
        if (!call) {
            if (WaitForSingleObject(installer->Gone(), 0) == WAIT_OBJECT_0)
                End(installer->WhyGone());
            else if (watch.Ended())
                End(Error{Failure::ConnectionEnded, L"the installer closed the UI connection", 0});
            else
                End(Error{Failure::ProtocolError, L"the installer sent a call the kit cannot read", 0});
            return;
        }
        if (!Answer(stream, *call)) {
            End(WaitForSingleObject(installer->Gone(), 0) == WAIT_OBJECT_0
                    ? installer->WhyGone()
                    : Error{Failure::ConnectionEnded, L"the installer closed the UI connection", 0});
            return;
        }
        if (call->id == wire::UICall::Shutdown) {
            // Answered: a success, even if the installer's process ends while it closes.
            Decide(std::nullopt);
            AwaitInstallersClose(pipeTransport);
            End(std::nullopt);
            return;
        }
    }
}

bool Session::State::Answer(wire::ByteStream& stream, const wire::ReceivedUICall& call) {
    switch (call.id) {
    case wire::UICall::Initialize: {
        const InitializeCall received{InstallHandle{call.installHandle}, call.resourceFolder,
                                      static_cast<UILevel>(call.uiLevel & 0x0F), call.uiLevel & ~0x0Fu,
                                      call.limitUiFlag};
        const HandshakeAnswer answer = sequence.Run([&] { return handler.OnInitialize(received); }, HandshakeAnswer{});
        wire::HandshakeResult reply;
        reply.result = answer.result;
        reply.uiLevel = static_cast<std::uint32_t>(TakenOverLevel(answer));
        for (const auto& [name, value] : answer.properties) reply.properties.push_back({name, value});
        if (options.messageRecords)
            reply.properties.push_back(
                {proxy::Widen(wire::kMessageRecordsProperty), proxy::Widen(wire::kMessageRecordsOn)});
        const bool sent = wire::WriteHandshakeResult(stream, reply);
        {
            const std::lock_guard<std::mutex> guard(lock);
            serving = reply.uiLevel != kBasicLevel;
            install = received.install;
        }
        SetEvent(answered.get());
        return sent;
    }
    case wire::UICall::Message:
    case wire::UICall::MessageRecord: {
        Message message = MessageFromCall(call);
        if (options.reportAnswer && !wire::AnswerWaitsForAPerson(call.messageType)) {
            // A report: the program's answer now, its callback later, in order.
            uikit::Answer now = Answer::NotHandled;
            (void)sequence.Beside([&] {
                try {
                    now = options.reportAnswer(message);
                } catch (...) {
                }
            });
            message.answered = now;
            const bool sent = wire::WriteCallReply(stream, static_cast<std::int32_t>(now));
            sequence.Post([self = shared_from_this(), message = std::move(message)] {
                (void)self->handler.OnMessage(message);
            });
            return sent;
        }
        const uikit::Answer answer = sequence.Run([&] { return handler.OnMessage(message); }, Answer::NotHandled);
        return wire::WriteCallReply(stream, static_cast<std::int32_t>(answer));
    }
    case wire::UICall::StartupDone:
        return wire::WriteCallReply(stream, sequence.Run([&] { return handler.OnStartupDone(); }, std::int32_t{0}));
    case wire::UICall::Shutdown:
        return wire::WriteCallReply(
            stream, static_cast<std::int32_t>(sequence.Run([&] { return handler.OnShutdown(); }, std::uint32_t{0})));
    }
    return false;
}

// No callback starts any more; the pipe is disconnected, so the installer
// sees the end at once; the kit's thread gets the rest of the bound to leave.
void Session::State::Stop() {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(kStopBound.count());
    (void)sequence.Stop(kStopBound, ServeSentMessages);
    DisconnectNamedPipe(pipe.get());
    // Cancelled I/O ends the thread's waits; an I/O started just after a
    // cancel is cancelled by the next round.
    do {
        CancelIoEx(pipe.get(), nullptr);
        if (WaitForSingleObject(threadDone.get(), kCancelPauseMs) == WAIT_OBJECT_0) break;
    } while (GetTickCount64() < deadline);
    if (WaitForSingleObject(threadDone.get(), 0) == WAIT_OBJECT_0)
        thread.join();
    else
        // Held past the bound by a callback: the thread keeps the state alive
        // and, the sequence being stopped, never reaches the program again.
        thread.detach();
}

Result<Session> Session::Start(const CommandLine& commandLine, Handler& handler, Options options) {
    Result<std::unique_ptr<InstallerProcesses>> installer = InstallerProcesses::Open(commandLine.installerProcessId);
    if (!installer) return installer.error();
    Result<proxy::UniqueFile> pipe =
        CreateUIPipe(wire::UIPipeName(std::to_wstring(commandLine.installerProcessId)));
    if (!pipe) return pipe.error();
    std::shared_ptr<State> state;
    try {
        state = std::make_shared<State>(handler, std::move(options), commandLine.installerProcessId,
                                        std::move(*installer), std::move(*pipe));
    } catch (const std::system_error&) {
        return Error{Failure::ThreadFailed, L"cannot start the kit's callback thread", 0};
    }
    if (!RegisterWaitForSingleObject(&state->installerWatch, state->installer->Gone(), &State::InstallerEnded,
                                     state.get(), INFINITE, WT_EXECUTEONLYONCE))
        state->installerWatch = nullptr;
    try {
        // The thread holds the state too: it may outlive a session that could not stop it.
        state->thread = std::thread([state] {
            state->Serve();
            SetEvent(state->threadDone.get());
        });
    } catch (const std::system_error& error) {
        return Error{Failure::ThreadFailed, L"cannot start the kit's thread",
                     static_cast<unsigned long>(error.code().value())};
    } catch (...) {
        return Error{Failure::ThreadFailed, L"cannot start the kit's thread", 0};
    }
    return Session(std::move(state));
}

Session::Session(std::shared_ptr<State> state) noexcept : state_(std::move(state)) {}
Session::Session(Session&&) noexcept = default;

// The old connection must be stopped before its state is replaced: the thread owns a share too and
// would go on serving.
Session& Session::operator=(Session&& other) noexcept {
    if (this != &other) {
        if (state_) state_->Stop();
        state_ = std::move(other.state_);
    }
    return *this;
}

Session::~Session() {
    if (state_) state_->Stop();
}

// The handle belongs to the state: callers may wait on it but must not close it, and it is null
// after a move.
void* Session::EndEvent() const noexcept { return state_ ? state_->ended.get() : nullptr; }

Result<void> Session::State::WaitForEnd(DWORD milliseconds) {
    if (CallbackSequence::InsideCallback()) return FromCallbackError(L"WaitForEnd");
    if (WaitForSingleObject(ended.get(), milliseconds) != WAIT_OBJECT_0)
        return Error{Failure::TimedOut, L"the UI connection has not ended yet", 0};
    const std::lock_guard<std::mutex> guard(lock);
    if (reason) return *reason;
    return {};
}

// No bound: the installation lasts as long as a person takes with its
// questions; the end still comes at once when the installer's process ends.
Result<void> Session::WaitForEnd() { return state_ ? state_->WaitForEnd(INFINITE) : NoSessionError(); }

Result<void> Session::WaitForEnd(std::chrono::milliseconds timeout) {
    return state_ ? state_->WaitForEnd(Milliseconds(timeout)) : NoSessionError();
}

Result<RequestClient> Session::OpenRequests(std::chrono::milliseconds timeout) {
    if (!state_) return NoSessionError();
    if (CallbackSequence::InsideCallback()) return FromCallbackError(L"OpenRequests");
    const DWORD timeoutMs = Milliseconds(timeout);
    const ULONGLONG started = GetTickCount64();
    const HANDLE waits[2] = {state_->answered.get(), state_->ended.get()};
    const DWORD which = WaitForMultipleObjects(2, waits, FALSE, timeoutMs);
    if (which == WAIT_TIMEOUT) return Error{Failure::TimedOut, L"the installer has not made its initialize call", 0};
    {
        const std::lock_guard<std::mutex> guard(state_->lock);
        if (which != WAIT_OBJECT_0)
            return state_->reason.value_or(Error{Failure::ConnectionEnded, L"the UI connection has ended", 0});
        if (!state_->serving)
            return Error{Failure::NotServing, L"UI level 3 was answered: the installer serves no requests", 0};
    }
    const ULONGLONG spent = GetTickCount64() - started;
    const DWORD left = spent >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent);
    Result<proxy::UniqueFile> pipe = OpenRequestPipe(wire::RequestPipeName(std::to_wstring(state_->clientId)),
                                                     state_->installer->PeerId(), state_->installer->Gone(), left);
    if (!pipe) return pipe.error();
    InstallHandle install;
    {
        const std::lock_guard<std::mutex> guard(state_->lock);
        install = state_->install;
    }
    auto connection = RequestClient::Connection::Make(std::move(*pipe), state_->installer->Gone(), install);
    if (!connection) return Error{Failure::PipeFailed, L"cannot hold the request connection", GetLastError()};
    return RequestClient(std::move(connection));
}

}  // namespace uikit
