#pragma once
// One end of a named pipe as a transport, byte or message mode, for either
// side of either connection. Every wait also ends when the peer's process
// ends, so a peer that dies or never comes cannot hold the waiting thread.

#include "base/Holders.h"
#include "protocol/Transport.h"

#include <windows.h>

#include <string>

namespace wire {

// The client end of the pipe name, for a PipeTransport: overlapped, and at
// identification level only, so the process serving the name cannot act with
// our token. Empty when the name cannot be opened (GetLastError tells why).
proxy::UniqueFile OpenPipeClient(const std::wstring& name) noexcept;

class PipeTransport final : public Transport {
public:
    // pipe: opened or created with FILE_FLAG_OVERLAPPED, not owned.
    // peerProcess: not owned, may be null (then waits end only with the I/O).
    PipeTransport(HANDLE pipe, HANDLE peerProcess) noexcept;

    std::size_t ReadSome(void* buffer, std::size_t capacity) noexcept override;
    bool WriteAll(const void* data, std::size_t count) noexcept override;

    // On a server end: waits until a client whose process is clientProcessId
    // has connected; any other client is disconnected before a byte crosses
    // and the wait goes on. False when the peer process ends, timeoutMs
    // passes (INFINITE: no bound) or the pipe fails.
    bool AcceptClient(DWORD clientProcessId, DWORD timeoutMs = INFINITE) noexcept;
    // Clients of other processes that AcceptClient turned away, and the process of the last.
    DWORD TurnedAway() const noexcept { return turnedAway_; }
    DWORD LastTurnedAway() const noexcept { return lastTurnedAway_; }

    // Bounds the reads and writes from now on: once boundMs has passed they
    // fail as if the peer had gone (INFINITE: no bound, for an answer that a
    // person gives). The failed I/O is cancelled, so nothing stays pending.
    void BoundFromNow(DWORD boundMs) noexcept;
    // Whether a bounded read or write failed because its bound passed.
    bool TimedOut() const noexcept { return timedOut_; }

private:
    enum class Io { Done, MoreData, Failed };
    Io Complete(BOOL started, OVERLAPPED& overlapped, DWORD& transferred, DWORD timeoutMs = INFINITE) noexcept;

    HANDLE pipe_;
    HANDLE peerProcess_;
    proxy::UniqueHandle event_;
    DWORD turnedAway_ = 0;
    DWORD lastTurnedAway_ = 0;
    // Tick count past which I/O fails; 0: no bound.
    ULONGLONG deadline_ = 0;
    bool timedOut_ = false;
    DWORD Left() const noexcept;
};

}  // namespace wire
