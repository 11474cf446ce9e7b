/*
 * Presents an overlapped pipe as a byte stream whose waits watch both the I/O and the program's
 * process. DoRead empties received_ and then calls Refill, which runs AwaitProgram first, so the
 * client is accepted by the first read. DoFlush does not wait for a client, so that read has to
 * come before the first reply is flushed. Connecting, reading and writing all finish in Complete
 * and share event_, so only one operation may be under way at a time.
 */
#include "bridge/RequestPipeStream.h"

#include "bridge/HandleStream.h"

#include <cstring>

namespace proxy {
namespace {
constexpr std::size_t kInitialBufferBytes = 100;
}

UniqueFile RequestPipeStream::CreatePipe(const std::wstring& name) noexcept {
    // Overlapped mode is what lets Complete wait for the pipe and the process together; a blocking
    // call could not be left when the program ends.
    return UniqueFile(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS,
                                       PIPE_UNLIMITED_INSTANCES, 1024, 1024, 5000, nullptr));
}

// The event is manual-reset and starts unsignalled, so it stays set after the wait in Complete
// until the next operation resets it. A constructor that is noexcept cannot report an error, so a
// missing buffer, event or pipe is recorded through Fail.
RequestPipeStream::RequestPipeStream(HANDLE pipe, DWORD programProcessId, HANDLE programProcess) noexcept
    : pipe_(pipe), programProcessId_(programProcessId), programProcess_(programProcess),
      event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    try {
        received_.resize(kInitialBufferBytes);
    } catch (...) {
        Fail();
    }
    if (!event_ || pipe_ == INVALID_HANDLE_VALUE || pipe_ == nullptr) Fail();
}

// ReadFile, WriteFile and ConnectNamedPipe reset the event themselves when
// they start, so a round trip costs no extra call for it.
RequestPipeStream::Io RequestPipeStream::Complete(BOOL started, OVERLAPPED& overlapped, DWORD& transferred) noexcept {
    transferred = 0;
    if (!started) {
        const DWORD error = GetLastError();
        // The read filled its buffer at once and the message has more. The byte count is still
        // needed, because Refill moves readEnd_ on by it.
        if (error == ERROR_MORE_DATA) {
            GetOverlappedResult(pipe_, &overlapped, &transferred, FALSE);
            return Io::MoreData;
        }
        if (error != ERROR_IO_PENDING) return Io::Failed;
        HANDLE waits[2] = {overlapped.hEvent, programProcess_};
        // Without a process handle only the event is waited for, and the wait ends with the I/O
        // alone.
        const DWORD waitCount = programProcess_ ? 2 : 1;
        // The event comes first: finished I/O wins over a program that ended meanwhile.
        if (WaitForMultipleObjects(waitCount, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIo(pipe_);
            // CancelIo only asks for the cancellation. The OVERLAPPED lives in the caller's stack
            // frame, so this waits until the system has finished with it and with the data buffer
            // before the caller may return.
            GetOverlappedResult(pipe_, &overlapped, &transferred, TRUE);
            return Io::Failed;
        }
    }
    if (GetOverlappedResult(pipe_, &overlapped, &transferred, FALSE)) return Io::Done;
    // A read that was pending can also end with a message longer than its buffer.
    return GetLastError() == ERROR_MORE_DATA ? Io::MoreData : Io::Failed;
}

bool RequestPipeStream::AwaitProgram() noexcept {
    // Each turn deals with one client. Once the program is accepted the flag stays set, and later
    // refills pass straight through.
    while (!programConnected_) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = event_.get();
        DWORD transferred = 0;
        const BOOL started = ConnectNamedPipe(pipe_, &overlapped);
        const DWORD error = started ? ERROR_SUCCESS : GetLastError();
        // A client that connected (and maybe left) before the call counts as connected.
        if (!started && error != ERROR_PIPE_CONNECTED && error != ERROR_NO_DATA) {
            // Complete learns the state of the operation from the thread's last error, so that has
            // to hold the connect result; ERROR_IO_PENDING makes it wait.
            SetLastError(error);
            if (Complete(FALSE, overlapped, transferred) != Io::Done) return false;
        }
        ULONG clientProcessId = 0;
        // A client whose process id cannot be read is treated like a foreign one.
        if (GetNamedPipeClientProcessId(pipe_, &clientProcessId) && clientProcessId == programProcessId_) {
            programConnected_ = true;
        } else {
            // Not the program: turned away before anything is read or written.
            DisconnectNamedPipe(pipe_);
        }
    }
    return true;
}

bool RequestPipeStream::Refill() noexcept {
    if (!AwaitProgram()) return false;
    // Starting over at 0 loses nothing: DoRead calls this only when all received bytes have been
    // taken.
    readPos_ = 0;
    readEnd_ = 0;
    for (;;) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = event_.get();
        DWORD transferred = 0;
        const DWORD room = static_cast<DWORD>(received_.size() - readEnd_);
        const BOOL started = ReadFile(pipe_, received_.data() + readEnd_, room, nullptr, &overlapped);
        const Io io = Complete(started, overlapped, transferred);
        // Added before the result is looked at, because a MoreData read has delivered bytes too.
        readEnd_ += transferred;
        if (io == Io::Done) break;
        if (io == Io::Failed) return false;
        // The message is longer than the free space: keep what came, double, read on.
        try {
            // A 250-byte message arrives as 100 bytes, then 100 after growing to 200, then 50
            // after growing to 400. The vector keeps the earlier bytes when it grows.
            received_.resize(received_.size() * 2);
        } catch (...) {
            return false;
        }
    }
    // A read that delivers nothing is the end of the stream.
    return readEnd_ > 0;
}

bool RequestPipeStream::DoRead(void* data, std::size_t count) noexcept {
    auto* target = static_cast<std::uint8_t*>(data);
    while (count > 0) {
        if (readPos_ == readEnd_ && !Refill()) return false;
        const std::size_t take = std::min(count, readEnd_ - readPos_);
        std::memcpy(target, received_.data() + readPos_, take);
        readPos_ += take;
        target += take;
        count -= take;
    }
    return true;
}

bool RequestPipeStream::DoWrite(const void* data, std::size_t count) noexcept {
    return AppendPending(pending_, data, count);
}

bool RequestPipeStream::DoFlush() noexcept {
    // In message mode an empty write would still send a message, one of zero bytes, which a reader
    // can take for the end of the stream.
    if (pending_.empty()) return true;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event_.get();
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(pending_.size());
    const BOOL started = WriteFile(pipe_, pending_.data(), size, nullptr, &overlapped);
    // One write is one message, so a short write is a failure: sending the rest would make a
    // second message of it.
    const bool whole = Complete(started, overlapped, written) == Io::Done && written == size;
    // Not before Complete has returned, since the system reads from this buffer until then.
    pending_.clear();
    return whole;
}

}  // namespace proxy
