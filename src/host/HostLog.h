#pragma once
// The /l log: UTF-8 lines, each stamped with the seconds since the host
// started, written through at once so a crash loses nothing. Without a file
// it keeps nothing. Line may be called from any thread. The client opens the
// file and the installation's process writes to the same file through a
// handle it inherits, on the client's clock: one log, in the order written.

#include "base/Holders.h"
#include "host/Result.h"

#include <string>

namespace host {

class HostLog {
public:
    // A log that keeps nothing: the command line named no file.
    HostLog() = default;
    // Creates or replaces the file, or fails (1622) when it cannot be written.
    static Result<HostLog> Open(const std::wstring& path);
    // The client's log in the installation's process: the inherited handle
    // file and the client's clock, or a failure (1639) when file is no file.
    static Result<HostLog> Adopt(HANDLE file, unsigned long long clock);

    // What the installation's process is handed: the file (null without
    // one) and the tick count the stamps count from.
    HANDLE File() const noexcept { return file_ ? file_.get() : nullptr; }
    unsigned long long Clock() const noexcept { return start_; }

    void Line(const std::wstring& text);
    bool IsOpen() const noexcept { return static_cast<bool>(file_); }

private:
    HostLog(proxy::UniqueFile file, unsigned long long start) : file_(std::move(file)), start_(start) {}
    proxy::UniqueFile file_;
    unsigned long long start_ = GetTickCount64();
};

}  // namespace host
