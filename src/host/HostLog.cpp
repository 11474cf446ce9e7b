#include "host/HostLog.h"

#include "common/Utf8.h"

#include <cwchar>
#include <string>

namespace host {

bool HostLog::Open(const std::wstring& path) {
    file_.reset(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file_);
}

void HostLog::Line(const std::wstring& text) {
    if (!file_) return;
    const unsigned long long elapsed = GetTickCount64() - start_;
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%6llu.%03llu ", elapsed / 1000, elapsed % 1000);
    const std::string bytes = proxy::Utf8(stamp + text + L"\r\n");
    DWORD written = 0;
    WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace host
