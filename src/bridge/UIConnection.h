#pragma once
// The client stream on the UI program's pipe.

#include "bridge/HandleStream.h"
#include "common/Holders.h"

#include <memory>
#include <mutex>
#include <string>

namespace proxy {

class UIConnection {
public:
    UIConnection() noexcept = default;
    UIConnection(const UIConnection&) = delete;
    UIConnection& operator=(const UIConnection&) = delete;

    // Opens the pipe as its client. Identification level only: a process that
    // created a pipe of this name cannot act with the installer's token.
    bool Open(const std::wstring& pipeName) noexcept;
    bool IsOpen() const noexcept { return static_cast<bool>(pipe_); }
    HANDLE PipeHandle() const noexcept { return pipe_.get(); }

    ByteStream& Stream() noexcept { return *stream_; }
    // One call (write, flush, read of its answer) holds this lock, so calls from
    // two threads never interleave on the connection.
    std::mutex& CallLock() noexcept { return callLock_; }

private:
    UniqueFile pipe_;
    std::unique_ptr<HandleStream> stream_;
    std::mutex callLock_;
};

}  // namespace proxy
