/*
 * Tries the UI program's pipe until it opens on the right process, the program ends or the time is
 * up, then carries the calls made on it. The calls share one stream, so each holds the lock from
 * its first write to the end of its answer. Initialize has to come first, because its reply
 * decides which form Message sends.
 */
#include "bridge/UIConnection.h"

#include "common/DiagnosticLog.h"
#include "services/RecordServices.h"

namespace proxy {
namespace {

// Between two attempts to open the program's pipe; the pause is a wait on
// the program's process, so it ends at once when the program does.
constexpr DWORD kConnectPauseMs = 100;

UniqueFile OpenProgramPipe(const std::wstring& pipeName, DWORD programProcessId) {
    UniqueFile pipe = wire::OpenPipeClient(pipeName);
    // Only the program we started may serve this pipe.
    ULONG serverProcessId = 0;
    // A failed query counts as a mismatch. The empty holder that results looks to Connect like a
    // pipe that did not open, so it pauses and tries again.
    if (pipe && (!GetNamedPipeServerProcessId(pipe.get(), &serverProcessId) || serverProcessId != programProcessId)) {
        LogEvent(L"connect: the pipe is served by process ", serverProcessId, L", not the program; closed, trying on");
        pipe.reset();
    }
    return pipe;
}

}  // namespace

std::shared_ptr<UIConnection> UIConnection::Connect(const std::wstring& pipeName, DWORD programProcessId,
                                                    HANDLE programProcess, DWORD timeoutMs) {
    UniqueHandle process;
    // The connection's own handle carries SYNCHRONIZE only: enough to wait on the process, not to
    // end it.
    if (!DuplicateHandle(GetCurrentProcess(), programProcess, GetCurrentProcess(), process.put(), SYNCHRONIZE, FALSE,
                         0))
        return nullptr;
    const ULONGLONG start = GetTickCount64();
    // The sum is 64 bits wide, so it does not wrap as a 32-bit tick count does after some 49.7
    // days.
    const ULONGLONG deadline = start + timeoutMs;
    for (unsigned attempt = 1;; ++attempt) {
        if (UniqueFile pipe = OpenProgramPipe(pipeName, programProcessId)) {
            LogEvent(L"connect: connected to ", pipeName, L" on attempt ", attempt, L", ", GetTickCount64() - start,
                     L" ms after the start");
            return std::make_shared<UIConnection>(std::move(pipe), std::move(process));
        }
        // A program that has ended will never create its pipe.
        if (WaitForSingleObject(process.get(), kConnectPauseMs) != WAIT_TIMEOUT) {
            LogEvent(L"connect: gave up after ", attempt, L" attempts, ", GetTickCount64() - start,
                     L" ms: the program ended without creating ", pipeName);
            return nullptr;
        }
        // Tested after the attempt and its pause, so a timeoutMs of 0 still gets one attempt. With
        // 250, attempts that fail at once fall near 0, 100 and 200 ms, and the loop gives up near
        // 300.
        if (GetTickCount64() >= deadline) {
            LogEvent(L"connect: gave up after ", attempt, L" attempts: the program did not create ", pipeName,
                     L" within ", timeoutMs, L" ms");
            return nullptr;
        }
    }
}

// Members are initialised in the order the header declares them. The transport takes raw handles
// from the two holders and the stream is built on the transport, so moving a declaration could use
// a member before it is set.
UIConnection::UIConnection(UniqueFile pipe, UniqueHandle programProcess) noexcept
    : pipe_(std::move(pipe)), programProcess_(std::move(programProcess)),
      transport_(pipe_.get(), programProcess_.get()), stream_(transport_) {}

wire::HandshakeResult UIConnection::Initialize(std::uint32_t installHandle, WideTextView resourceFolder,
                                         std::uint32_t uiLevel, bool limitUiFlag, DWORD answerMs) {
    const std::lock_guard<std::mutex> call(lock_);
    wire::HandshakeResult reply;
    // The bound is set once, before the write, so writing the call and reading its answer share
    // answerMs.
    const bool whole = Bounded(answerMs, [&] {
        wire::WriteInitializeCall(stream_, installHandle, resourceFolder, uiLevel, limitUiFlag);
        return wire::ReadHandshakeResult(stream_, reply);
    });
    if (!whole && transport_.TimedOut())
        LogEvent(L"handshake: no answer within ", answerMs, L" ms; it counts as unreadable");
    else if (!whole)
        LogEvent(L"handshake: the answer could not be read whole (the program closed its pipe or ended before it "
                 L"answered, or its answer broke off or held a count beyond the protocol's bounds)");
    messageRecords_ = wire::AsksForMessageRecords(reply);
    return reply;
}

std::optional<std::int32_t> UIConnection::Message(std::uint32_t messageType, std::uint32_t recordHandle,
                                                  DWORD answerMs) {
    if (!messageRecords_) {
        const std::lock_guard<std::mutex> call(lock_);
        // Bounded sets INFINITE again once its call returns, so no earlier bound is still running
        // when this path skips it.
        if (answerMs == INFINITE) return wire::MessageCall(stream_, messageType, recordHandle);
        return Bounded(answerMs, [&] { return wire::MessageCall(stream_, messageType, recordHandle); });
    }
    // As requests 24 and 25 answer them; a handle that is not a record gives empty texts.
    const std::wstring text = FormatRecord(0, recordHandle);
    const std::vector<std::wstring> fields = GetRecordFields(recordHandle);
    // Taken only now, so that reading the texts from the installer does not hold up a call on
    // another thread.
    const std::lock_guard<std::mutex> call(lock_);
    if (answerMs == INFINITE) return wire::MessageRecordCall(stream_, messageType, recordHandle, text, fields);
    return Bounded(answerMs, [&] { return wire::MessageRecordCall(stream_, messageType, recordHandle, text, fields); });
}

std::optional<std::int32_t> UIConnection::StartupDone(DWORD answerMs) {
    const std::lock_guard<std::mutex> call(lock_);
    return Bounded(answerMs, [&] { return wire::StartupDoneCall(stream_); });
}

std::optional<std::int32_t> UIConnection::Shutdown() {
    // A call still under way on the start-up thread has to finish before this one is written.
    const std::lock_guard<std::mutex> call(lock_);
    return wire::ShutdownCall(stream_);
}

}  // namespace proxy
