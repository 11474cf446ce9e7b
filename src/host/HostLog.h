#pragma once
// The /l log: UTF-8 lines, each stamped with the seconds since the host
// started, written through at once so a crash loses nothing. Without a file
// it keeps nothing.

#include "common/Holders.h"

#include <string>

namespace host {

class HostLog {
public:
    HostLog() = default;
    // Creates or replaces the file; false when it cannot be written.
    bool Open(const std::wstring& path);
    void Line(const std::wstring& text);
    bool IsOpen() const noexcept { return static_cast<bool>(file_); }

private:
    proxy::UniqueFile file_;
    unsigned long long start_ = GetTickCount64();
};

}  // namespace host
