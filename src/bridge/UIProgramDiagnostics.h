#pragma once
// The diagnostic log's lines about the UI program, so that its handler only
// says when to write them. Each writes nothing while the log is off.

#include "common/DiagnosticLog.h"
#include "protocol/UICalls.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace proxy {

// processId: nullopt when CreateProcessW failed; its last error is still set.
void LogProgramStart(const std::wstring& path, const std::wstring& commandLine, std::optional<DWORD> processId) noexcept;
// A whole answer's; names only: the values a program sets may be secrets.
void LogHandshake(const wire::HandshakeResult& handshake, bool limitUi) noexcept;
void LogStartupCalls(std::optional<std::int32_t> shown, std::optional<std::int32_t> done) noexcept;
void LogShutdownAnswer(std::optional<std::int32_t> answer) noexcept;
// The program's process has ended, waitedMs after the wait began.
void LogProgramEnded(HANDLE process, unsigned long long waitedMs) noexcept;

}  // namespace proxy
