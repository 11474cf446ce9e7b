#include "common/DiagnosticLog.h"

#include "common/Utf8.h"

#include "base/Holders.h"

#include <cwchar>
#include <mutex>
#include <string>

namespace proxy {

namespace detail {
std::atomic<bool> diagnosticLogOn{false};
}  // namespace detail

namespace {

// The installer waits while a line is written: a file that takes longer than
// this (a stalled network share) is given up, the debugger channel stays.
constexpr DWORD kWriteWaitMs = 2000;

// Opened once per installation; every line is one overlapped append, waited
// for with a bound, under one lock shared by the installer's thread and the
// start-up thread.
struct Sink {
    std::mutex lock;
    UniqueFile file;
    UniqueHandle written{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Outlives a write that could not be cancelled in time (see Append).
    OVERLAPPED overlapped{};
    std::string bytes;
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

// Appends sink.bytes to the file; false when the file had to be given up.
bool Append(Sink& sink) noexcept {
    sink.overlapped = {};
    // Both halves all ones: write at the end of the file, whoever else appends.
    sink.overlapped.Offset = 0xFFFFFFFF;
    sink.overlapped.OffsetHigh = 0xFFFFFFFF;
    sink.overlapped.hEvent = sink.written.get();
    const auto size = static_cast<DWORD>(sink.bytes.size());
    DWORD done = 0;
    if (WriteFile(sink.file.get(), sink.bytes.data(), size, nullptr, &sink.overlapped))
        return GetOverlappedResult(sink.file.get(), &sink.overlapped, &done, FALSE) && done == size;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(sink.written.get(), kWriteWaitMs) == WAIT_OBJECT_0)
        return GetOverlappedResult(sink.file.get(), &sink.overlapped, &done, FALSE) && done == size;
    CancelIoEx(sink.file.get(), &sink.overlapped);
    if (WaitForSingleObject(sink.written.get(), kWriteWaitMs) != WAIT_OBJECT_0) {
        // Still not done: the handle, the buffer and the OVERLAPPED must stay
        // as they are for the system; leaving them beats blocking the installer.
        (void)sink.file.release();
        (void)sink.written.release();
        return true;
    }
    return false;
}

std::wstring Stamp() {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    wchar_t text[48];
    std::swprintf(text, 48, L"%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, now.wMilliseconds, GetCurrentThreadId());
    return text;
}

}  // namespace

void DiagnosticLine::Add(HexNumber number) {
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(number.value));
    text_ += text;
}

void DiagnosticLine::AddSigned(long long number) { text_ += std::to_wstring(number); }
void DiagnosticLine::AddUnsigned(unsigned long long number) { text_ += std::to_wstring(number); }

void OpenDiagnosticLog(const std::wstring& path) noexcept {
    CloseDiagnosticLog();
    if (path.empty()) return;
    try {
        Sink& sink = TheSink();
        DWORD openError = ERROR_SUCCESS;
        {
            const std::lock_guard<std::mutex> guard(sink.lock);
            if (!sink.written) sink.written.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            // Append-only access: lines of earlier runs and of other writers stay.
            sink.file.reset(CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
            if (!sink.file) openError = GetLastError();
            if (!sink.written) sink.file.reset();
        }
        detail::diagnosticLogOn.store(true, std::memory_order_relaxed);
        if (openError != ERROR_SUCCESS)
            LogEvent(L"log: the log file cannot be opened (error ", openError,
                     L"); lines go to the debugger channel only");
    } catch (...) {
    }
}

void CloseDiagnosticLog() noexcept {
    detail::diagnosticLogOn.store(false, std::memory_order_relaxed);
    try {
        Sink& sink = TheSink();
        const std::lock_guard<std::mutex> guard(sink.lock);
        sink.file.reset();
    } catch (...) {
    }
}

void WriteDiagnosticLine(const std::wstring& text) noexcept {
    try {
        const std::wstring line = Stamp() + text + L"\r\n";
        OutputDebugStringW((L"EmbeddedUIProxy: " + line).c_str());
        Sink& sink = TheSink();
        const std::lock_guard<std::mutex> guard(sink.lock);
        if (!sink.file) return;
        sink.bytes = Utf8(line);
        if (!Append(sink)) {
            // Diagnostics never change the installation: an unwritable file is dropped.
            sink.file.reset();
            OutputDebugStringW(L"EmbeddedUIProxy: the log file cannot be written; lines go to the debugger channel only\r\n");
        }
    } catch (...) {
    }
}

}  // namespace proxy
