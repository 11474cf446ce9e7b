#include "host/HostLog.h"

#include "common/Utf8.h"

#include <cwchar>
#include <mutex>
#include <string>

namespace host {
namespace {

// Lines come from the installer's thread and from the proxy's log follower;
// the host keeps one log.
std::mutex lineLock;

}  // namespace

Result<HostLog> HostLog::Open(const std::wstring& path) {
    proxy::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return HostFailure{ExitCode::LogFailure, L"cannot write the log file " + path};
    return HostLog(std::move(file), GetTickCount64());
}

Result<HostLog> HostLog::Adopt(HANDLE file, unsigned long long clock) {
    if (GetFileType(file) != FILE_TYPE_DISK)
        return HostFailure{ExitCode::BadCommandLine, L"the handle " +
                                                         std::to_wstring(reinterpret_cast<ULONG_PTR>(file)) +
                                                         L" that the switch names is not the client's log file"};
    return HostLog(proxy::UniqueFile(file), clock);
}

void HostLog::Line(const std::wstring& text) {
    if (!file_) return;
    const std::lock_guard<std::mutex> one(lineLock);
    const unsigned long long elapsed = GetTickCount64() - start_;
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%6llu.%03llu ", elapsed / 1000, elapsed % 1000);
    const std::string bytes = proxy::Utf8(stamp + text + L"\r\n");
    DWORD written = 0;
    WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace host
