#include "uikit/Session.h"

#include "CallRecorder.h"
#include "EndWatch.h"
#include "MessageParts.h"
#include "RequestClientConnection.h"
#include "RequestPipe.h"
#include "UIPipe.h"
#include "bridge/PipeNames.h"
#include "bridge/PipeTransport.h"
#include "protocol/BufferedStream.h"
#include "protocol/UICalls.h"

#include <mutex>
#include <thread>

namespace uikit {
namespace {

// How long the destructor waits for the kit's thread once its pipe is closed;
// a thread held by a callback is left to the process's end.
constexpr DWORD kThreadStopMs = 5000;
constexpr DWORD kCancelPauseMs = 50;

proxy::UniqueHandle ManualEvent() { return proxy::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

}  // namespace

struct Session::State {
    State(Handler& h, Options o, unsigned long id, proxy::UniqueHandle process, proxy::UniqueFile uiPipe)
        : handler(h), options(std::move(o)), installerId(id), installer(std::move(process)), pipe(std::move(uiPipe)) {}

    Handler& handler;
    const Options options;
    const unsigned long installerId;
    const proxy::UniqueHandle installer;
    const proxy::UniqueFile pipe;
    const proxy::UniqueHandle ended = ManualEvent();
    const proxy::UniqueHandle answered = ManualEvent();
    const proxy::UniqueHandle threadDone = ManualEvent();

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
    std::thread thread;

    // Runs a callback where the program wants it; a callback that throws answers fallback.
    template <typename Callback, typename Value>
    Value Call(Callback callback, Value fallback) {
        Value answer = fallback;
        const std::function<void()> work = [&] {
            try {
                answer = callback();
            } catch (...) {
                answer = fallback;
            }
        };
        if (options.dispatcher)
            options.dispatcher->Run(work);
        else
            work();
        return answer;
    }

    // The first reason wins; the event is set at once, OnEnded runs on the kit's thread.
    void Signal(std::optional<Error> why) {
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (reasonKnown) return;
            reasonKnown = true;
            reason = std::move(why);
        }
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
        (void)Call([&] { handler.OnEnded(told); return 0; }, 0);
    }

    // The installer's end is the connection's end even while a callback holds the kit's thread.
    static void CALLBACK InstallerEnded(PVOID self, BOOLEAN) {
        static_cast<State*>(self)->Signal(Error{Failure::ConnectionEnded, L"the installer's process ended", 0});
    }

    void Serve();
    bool Answer(proxy::ByteStream& stream, const proxy::ReceivedUICall& call);
};

void Session::State::Serve() {
    proxy::PipeTransport pipeTransport(pipe.get(), installer.get());
    if (!pipeTransport.AcceptClient(installerId, options.connectTimeoutMs)) {
        const bool installerEnded = WaitForSingleObject(installer.get(), 0) == WAIT_OBJECT_0;
        End(Error{Failure::ProxyNeverCame,
                  installerEnded ? L"the installer's process ended before it connected"
                                 : L"the installer did not connect within " +
                                       std::to_wstring(options.connectTimeoutMs) + L" ms",
                  0});
        return;
    }
    EndWatch watch(pipeTransport);
    proxy::BufferedStream stream(watch);
    for (;;) {
        CallRecorder recorder(stream);
        std::optional<proxy::ReceivedUICall> call = proxy::ReadUICall(recorder);
        if (options.traceCall && (call || !recorder.Taken().empty())) {
            try {
                options.traceCall(recorder.Taken(), call.has_value());
            } catch (...) {
            }
        }
        if (!call) {
            if (watch.Ended())
                End(Error{Failure::ConnectionEnded, L"the installer closed the UI connection", 0});
            else
                End(Error{Failure::ProtocolError, L"the installer sent a call the kit cannot read", 0});
            return;
        }
        if (!Answer(stream, *call)) {
            End(Error{Failure::ConnectionEnded, L"the installer closed the UI connection", 0});
            return;
        }
        if (call->id == proxy::UICall::Shutdown) {
            End(std::nullopt);
            return;
        }
    }
}

bool Session::State::Answer(proxy::ByteStream& stream, const proxy::ReceivedUICall& call) {
    switch (call.id) {
    case proxy::UICall::Initialize: {
        const InitializeCall received{call.installHandle, call.resourceFolder, call.uiLevel, call.limitUiFlag};
        const HandshakeAnswer answer =
            Call([&] { return handler.OnInitialize(received); }, HandshakeAnswer{});
        proxy::HandshakeResult reply;
        reply.result = answer.result;
        reply.uiLevel = answer.uiLevel;
        for (const auto& [name, value] : answer.properties) reply.properties.push_back({name, value});
        if (options.messageRecords)
            reply.properties.push_back(
                {proxy::Widen(proxy::kMessageRecordsProperty), proxy::Widen(proxy::kMessageRecordsOn)});
        const bool sent = proxy::WriteHandshakeResult(stream, reply);
        {
            const std::lock_guard<std::mutex> guard(lock);
            serving = answer.uiLevel != INSTALLUILEVEL_BASIC;
        }
        SetEvent(answered.get());
        return sent;
    }
    case proxy::UICall::Message:
    case proxy::UICall::MessageRecord: {
        const Message message = MessageFromCall(call);
        return proxy::WriteCallReply(stream, Call([&] { return handler.OnMessage(message); }, 0));
    }
    case proxy::UICall::StartupDone:
        return proxy::WriteCallReply(stream, Call([&] { return handler.OnStartupDone(); }, 0));
    case proxy::UICall::Shutdown:
        return proxy::WriteCallReply(stream, Call([&] { return handler.OnShutdown(); }, 0));
    }
    return false;
}

Result<Session> Session::Start(const CommandLine& commandLine, Handler& handler, Options options) {
    Result<proxy::UniqueHandle> installer = OpenInstallerProcess(commandLine.installerProcessId);
    if (!installer) return installer.error();
    Result<proxy::UniqueFile> pipe =
        CreateUIPipe(proxy::UIPipeName(std::to_wstring(commandLine.installerProcessId)));
    if (!pipe) return pipe.error();
    auto state = std::make_shared<State>(handler, std::move(options), commandLine.installerProcessId,
                                         std::move(*installer), std::move(*pipe));
    if (!RegisterWaitForSingleObject(&state->installerWatch, state->installer.get(), &State::InstallerEnded,
                                     state.get(), INFINITE, WT_EXECUTEONLYONCE))
        state->installerWatch = nullptr;
    try {
        // The thread holds the state too: it may outlive a session that could not stop it.
        state->thread = std::thread([state] {
            state->Serve();
            SetEvent(state->threadDone.get());
        });
    } catch (...) {
        return Error{Failure::PipeFailed, L"cannot start the kit's thread", 0};
    }
    return Session(std::move(state));
}

Session::Session(std::shared_ptr<State> state) noexcept : state_(std::move(state)) {}
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

Session::~Session() {
    if (!state_) return;
    // Cancelled I/O ends the thread's waits; an I/O started just after a
    // cancel is cancelled by the next round.
    for (DWORD waited = 0; waited < kThreadStopMs; waited += kCancelPauseMs) {
        CancelIoEx(state_->pipe.get(), nullptr);
        if (WaitForSingleObject(state_->threadDone.get(), kCancelPauseMs) == WAIT_OBJECT_0) break;
    }
    if (WaitForSingleObject(state_->threadDone.get(), 0) == WAIT_OBJECT_0)
        state_->thread.join();
    else
        state_->thread.detach();
}

HANDLE Session::EndEvent() const noexcept { return state_->ended.get(); }

Result<void> Session::WaitForEnd(DWORD timeoutMs) {
    if (WaitForSingleObject(state_->ended.get(), timeoutMs) != WAIT_OBJECT_0)
        return Error{Failure::TimedOut, L"the UI connection has not ended yet", 0};
    const std::lock_guard<std::mutex> guard(state_->lock);
    if (state_->reason) return *state_->reason;
    return {};
}

Result<RequestClient> Session::OpenRequests(DWORD timeoutMs) {
    const ULONGLONG started = GetTickCount64();
    const HANDLE waits[2] = {state_->answered.get(), state_->ended.get()};
    const DWORD which = WaitForMultipleObjects(2, waits, FALSE, timeoutMs);
    if (which == WAIT_TIMEOUT) return Error{Failure::TimedOut, L"the installer has not made its initialize call", 0};
    {
        const std::lock_guard<std::mutex> guard(state_->lock);
        if (which != WAIT_OBJECT_0)
            return state_->reason.value_or(Error{Failure::ConnectionEnded, L"the UI connection has ended", 0});
        if (!state_->serving) return Error{Failure::NotServing, L"UI level 3 was answered: the installer serves no requests", 0};
    }
    const ULONGLONG spent = GetTickCount64() - started;
    const DWORD left = spent >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent);
    Result<proxy::UniqueFile> pipe = OpenRequestPipe(proxy::RequestPipeName(std::to_wstring(state_->installerId)),
                                                     state_->installerId, state_->installer.get(), left);
    if (!pipe) return pipe.error();
    auto connection = RequestClient::Connection::Make(std::move(*pipe), state_->installer.get());
    if (!connection) return Error{Failure::PipeFailed, L"cannot hold the request connection", GetLastError()};
    return RequestClient(std::move(connection));
}

}  // namespace uikit
