#pragma once
// The /l log: UTF-8 lines, each stamped with the seconds since the host
// started, written through at once so a crash loses nothing. Without a file
// it keeps nothing. Line may be called from any thread.

#include "common/Holders.h"
#include "host/Result.h"

#include <string>

namespace host {

class HostLog {
public:
    // A log that keeps nothing: the command line named no file.
    HostLog() = default;
    // Creates or replaces the file, or fails (1622) when it cannot be written.
    static Result<HostLog> Open(const std::wstring& path);

    void Line(const std::wstring& text);
    bool IsOpen() const noexcept { return static_cast<bool>(file_); }

private:
    explicit HostLog(proxy::UniqueFile file) : file_(std::move(file)) {}
    proxy::UniqueFile file_;
    unsigned long long start_ = GetTickCount64();
};

}  // namespace host
