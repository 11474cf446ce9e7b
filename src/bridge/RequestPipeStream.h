#pragma once
// The server end of the request pipe as a byte stream. Only the UI program's
// own process is served: any other client is disconnected before a byte is
// read. Every wait on the pipe also ends when the program's process ends, so
// a program that dies or never connects cannot hold the installer's thread.

#include "protocol/ByteStream.h"

#include "common/Holders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace proxy {

class RequestPipeStream final : public ByteStream {
public:
    // The server end of a new request pipe: message mode, overlapped, local
    // clients only, and the first instance of its name, so a process that holds
    // the name already makes serving fail instead of racing it.
    static UniqueFile CreatePipe(const std::wstring& name) noexcept;

    // pipe: created with FILE_FLAG_OVERLAPPED, not owned. programProcess: the
    // started program, not owned; waits end when it is signalled.
    RequestPipeStream(HANDLE pipe, DWORD programProcessId, HANDLE programProcess) noexcept;

protected:
    bool DoWrite(const void* data, std::size_t count) noexcept override;
    bool DoRead(void* data, std::size_t count) noexcept override;
    bool DoFlush() noexcept override;

private:
    enum class Io { Done, MoreData, Failed };

    bool Refill() noexcept;
    bool AwaitProgram() noexcept;
    Io Complete(BOOL started, OVERLAPPED& overlapped, DWORD& transferred) noexcept;

    HANDLE pipe_;
    DWORD programProcessId_;
    HANDLE programProcess_;
    UniqueHandle event_;
    bool programConnected_ = false;
    // Received bytes: [readPos_, readEnd_) are not yet read. Starts at 100
    // bytes, doubles whenever a message does not fit, never shrinks.
    std::vector<std::uint8_t> received_;
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
    // Bytes written and not yet flushed: one reply, sent as one pipe message.
    std::vector<std::uint8_t> pending_;
};

}  // namespace proxy
