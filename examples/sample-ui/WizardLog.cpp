/*
 * Turns each message into one stamped UTF-8 line and hands it to the debugger and to up to two
 * files. Line does the formatting, and Append opens and closes the file anew for each write, so no
 * handle is held between lines. An empty path stands for a log that is not there.
 */
#include "WizardLog.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <utility>

namespace wizard {

namespace {

std::string Utf8(const std::wstring& text) {
    // The length is passed explicitly, so the size counts no terminating null and none reaches the
    // file.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

void Append(const std::wstring& path, const std::string& bytes) {
    if (path.empty()) return;
    // Append-only, shared: the proxy and the host write the same file.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

WizardLog::WizardLog() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // On success the length leaves out the null and the folder ends in a backslash; a larger value
    // means the buffer was too small, and the path stays empty.
    if (length > 0 && length <= MAX_PATH) ownFile_ = std::wstring(folder, length) + L"CorvelUI.log";
    Line(L"started, process " + std::to_wstring(GetCurrentProcessId()));
}

void WizardLog::AlsoTo(std::wstring proxyLog) {
    // Set before the call to Line, so that the proxy's log receives the line too.
    proxyLog_ = std::move(proxyLog);
    if (!proxyLog_.empty()) Line(L"the wizard's own log is " + (ownFile_.empty() ? L"not written" : ownFile_));
}

void WizardLog::Line(const std::wstring& text) const {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    // The longest stamp is 37 characters, with a ten-digit thread id, plus the null.
    wchar_t stamp[48];
    std::swprintf(stamp, 48, L"%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, now.wMilliseconds, GetCurrentThreadId());
    const std::wstring line = stamp + (L"wizard: " + text) + L"\r\n";
    OutputDebugStringW(line.c_str());
    const std::string bytes = Utf8(line);
    Append(ownFile_, bytes);
    Append(proxyLog_, bytes);
}

}  // namespace wizard
