#include "protocol/PipeTransport.h"

#include <algorithm>
#include <limits>

namespace wire {

proxy::UniqueFile OpenPipeClient(const std::wstring& name) noexcept {
    return proxy::UniqueFile(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
}

PipeTransport::PipeTransport(HANDLE pipe, HANDLE peerProcess) noexcept
    : pipe_(pipe), peerProcess_(peerProcess), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

// ReadFile, WriteFile and ConnectNamedPipe reset the event themselves when
// they start, so a round trip costs no extra call for it.
PipeTransport::Io PipeTransport::Complete(BOOL started, OVERLAPPED& overlapped, DWORD& transferred,
                                          DWORD timeoutMs) noexcept {
    transferred = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error == ERROR_MORE_DATA) {
            GetOverlappedResult(pipe_, &overlapped, &transferred, FALSE);
            return Io::MoreData;
        }
        if (error != ERROR_IO_PENDING) return Io::Failed;
        const HANDLE waits[2] = {overlapped.hEvent, peerProcess_};
        const DWORD waitCount = peerProcess_ ? 2 : 1;
        // The event comes first: finished I/O wins over a peer that ended meanwhile.
        const DWORD waited = WaitForMultipleObjects(waitCount, waits, FALSE, timeoutMs);
        if (waited != WAIT_OBJECT_0) {
            if (waited == WAIT_TIMEOUT) timedOut_ = true;
            CancelIo(pipe_);
            GetOverlappedResult(pipe_, &overlapped, &transferred, TRUE);
            return Io::Failed;
        }
    }
    if (GetOverlappedResult(pipe_, &overlapped, &transferred, FALSE)) return Io::Done;
    return GetLastError() == ERROR_MORE_DATA ? Io::MoreData : Io::Failed;
}

void PipeTransport::BoundFromNow(DWORD boundMs) noexcept {
    deadline_ = boundMs == INFINITE ? 0 : GetTickCount64() + boundMs;
}

DWORD PipeTransport::Left() const noexcept {
    if (!deadline_) return INFINITE;
    const ULONGLONG now = GetTickCount64();
    return now >= deadline_ ? 0 : static_cast<DWORD>(deadline_ - now);
}

std::size_t PipeTransport::ReadSome(void* buffer, std::size_t capacity) noexcept {
    if (!event_ || capacity == 0) return 0;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event_.get();
    const DWORD room = static_cast<DWORD>(std::min<std::size_t>(capacity, std::numeric_limits<DWORD>::max()));
    DWORD got = 0;
    const BOOL started = ReadFile(pipe_, buffer, room, nullptr, &overlapped);
    // A message longer than the room is just more data: the rest comes with the next read.
    if (Complete(started, overlapped, got, Left()) == Io::Failed) return 0;
    return got;
}

bool PipeTransport::WriteAll(const void* data, std::size_t count) noexcept {
    if (!event_ || count > std::numeric_limits<DWORD>::max()) return false;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event_.get();
    const DWORD size = static_cast<DWORD>(count);
    DWORD written = 0;
    const BOOL started = WriteFile(pipe_, data, size, nullptr, &overlapped);
    return Complete(started, overlapped, written, Left()) == Io::Done && written == size;
}

bool PipeTransport::AcceptClient(DWORD clientProcessId, DWORD timeoutMs) noexcept {
    if (!event_) return false;
    const ULONGLONG deadline = timeoutMs == INFINITE ? 0 : GetTickCount64() + timeoutMs;
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) return false;
            left = static_cast<DWORD>(deadline - now);
        }
        OVERLAPPED overlapped = {};
        overlapped.hEvent = event_.get();
        const BOOL started = ConnectNamedPipe(pipe_, &overlapped);
        const DWORD error = started ? ERROR_SUCCESS : GetLastError();
        // A client that connected (and maybe left) before the call counts as connected.
        if (!started && error != ERROR_PIPE_CONNECTED && error != ERROR_NO_DATA) {
            SetLastError(error);
            DWORD transferred = 0;
            if (Complete(FALSE, overlapped, transferred, left) != Io::Done) return false;
        }
        ULONG connected = 0;
        if (GetNamedPipeClientProcessId(pipe_, &connected) && connected == clientProcessId) return true;
        // Not the expected process: turned away before anything is read or written.
        ++turnedAway_;
        lastTurnedAway_ = connected;
        DisconnectNamedPipe(pipe_);
    }
}

}  // namespace wire
