#include "bridge/RequestPipe.h"

#include "protocol/PipeTransport.h"
#include "bridge/RequestServer.h"
#include "protocol/OwnerOnlyDescriptor.h"
#include "common/DiagnosticLog.h"
#include "protocol/BufferedStream.h"

namespace proxy {
namespace {

// Pipe buffer sizes are advisory: a larger reply still goes in one write.
constexpr DWORD kPipeBufferBytes = 1024;
constexpr DWORD kDefaultTimeoutMs = 5000;

// Counts the bytes that cross, for the diagnostic log; used only while it is on.
class CountingTransport final : public wire::Transport {
public:
    explicit CountingTransport(wire::Transport& inner) noexcept : inner_(inner) {}
    std::size_t ReadSome(void* buffer, std::size_t capacity) noexcept override {
        const std::size_t got = inner_.ReadSome(buffer, capacity);
        bytesIn += got;
        return got;
    }
    bool WriteAll(const void* data, std::size_t count) noexcept override {
        const bool sent = inner_.WriteAll(data, count);
        if (sent) bytesOut += count;
        return sent;
    }
    unsigned long long bytesIn = 0;
    unsigned long long bytesOut = 0;

private:
    wire::Transport& inner_;
};

// A process that is ending closes its pipe a moment before it is signalled:
// the log waits this long to tell "closed the pipe" from "ended".
constexpr DWORD kEndingGraceMs = 50;

// A null handle or a failed wait counts as "not ended". A process that still runs costs the full
// grace time, so this belongs after serving, not inside it.
bool Ended(HANDLE process) noexcept {
    return process && WaitForSingleObject(process, kEndingGraceMs) == WAIT_OBJECT_0;
}

void LogServingEnd(const ServingSummary& summary, const CountingTransport& counted, HANDLE programProcess,
                   ULONGLONG startTick) {
    // Two requests with id 3 and one with id 40 give "id 3 x2, higher ids x1": the last slot,
    // index kCountedIds, collects whatever has no slot of its own.
    std::wstring byId;
    for (std::size_t id = 0; id < summary.byId.size(); ++id) {
        if (!summary.byId[id]) continue;
        byId += (byId.empty() ? L"" : L", ") +
                (id < ServingSummary::kCountedIds ? L"id " + std::to_wstring(id) : std::wstring(L"higher ids")) +
                L" x" + std::to_wstring(summary.byId[id]);
    }
    DWORD exitCode = 0;
    // The exit code is asked for only after the wait has succeeded, since a running process would
    // report STILL_ACTIVE as if it were its code. If the code cannot be read, the text falls back
    // to the wording for a program that has not ended.
    const bool ended = Ended(programProcess) && GetExitCodeProcess(programProcess, &exitCode);
    std::wstring reason;
    if (summary.endedInsideRequest)
        reason = ended ? L"the program ended in the middle of request " + std::to_wstring(summary.lastId)
                       : L"request " + std::to_wstring(summary.lastId) +
                             L" could not be decoded or answered (a bad count or a broken pipe)";
    else
        reason = ended ? std::wstring(L"the program ended") : std::wstring(L"the program closed the request pipe");
    if (ended) reason += L" (exit code " + std::to_wstring(exitCode) + L")";
    LogEvent(L"serving: ended after ", GetTickCount64() - startTick, L" ms: ", reason, L"; ", summary.requests,
             L" requests (", byId.empty() ? std::wstring(L"none") : byId, L"), ", summary.withoutEntry,
             L" without an entry (no reply); bytes in ", counted.bytesIn, L", out ", counted.bytesOut);
}

}  // namespace

UniqueFile CreateRequestPipe(const std::wstring& name) {
    const UniqueLocal descriptor = wire::OwnerOnlyDescriptor();
    if (!descriptor) {
        LogEvent(L"request pipe: its access list cannot be made (system error ", GetLastError(),
                 L"); the program's requests will not be served");
        return {};
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    UniqueFile pipe(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                       kPipeBufferBytes, kPipeBufferBytes, kDefaultTimeoutMs, &attributes));
    if (!pipe && DiagnosticLogOn()) {
        const DWORD error = GetLastError();
        LogEvent(L"request pipe: cannot be created (system error ", error,
                 error == ERROR_PIPE_BUSY ? L": another process already holds the name" : L"",
                 L"); the program's requests will not be served");
    }
    return pipe;
}

bool ServeRequestPipe(HANDLE pipe, DWORD programProcessId, HANDLE programProcess, DWORD connectMs) noexcept {
    wire::PipeTransport transport(pipe, programProcess);
    const ULONGLONG startTick = DiagnosticLogOn() ? GetTickCount64() : 0;
    LogEvent(L"serving: waiting for the program (process ", programProcessId, L") on the request pipe");
    const bool accepted = transport.AcceptClient(programProcessId, connectMs);
    if (transport.TurnedAway())
        LogEvent(L"request pipe: turned away ", transport.TurnedAway(),
                 L" client(s) of other processes (the last of process ", transport.LastTurnedAway(),
                 L"), which are not the program");
    if (!accepted) {
        const bool late = transport.TimedOut();
        LogEvent(L"serving: ended after ", GetTickCount64() - startTick, L" ms without a request: ",
                 late                    ? L"the program did not connect to the request pipe within its bound"
                 : Ended(programProcess) ? L"the program ended without connecting to the request pipe"
                                         : L"the request pipe failed");
        return !late;
    }
    if (!DiagnosticLogOn()) {
        wire::BufferedStream stream(transport);
        RequestServer(stream);
        return true;
    }
    LogEvent(L"serving: the program connected after ", GetTickCount64() - startTick, L" ms");
    CountingTransport counted(transport);
    ServingSummary summary;
    {
        wire::BufferedStream stream(counted);
        RequestServer(stream, &summary);
    }
    LogServingEnd(summary, counted, programProcess, startTick);
    return true;
}

}  // namespace proxy
