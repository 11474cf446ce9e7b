/*
 * Turns what the handler learns about the UI program into lines of the diagnostic log, from its
 * start to its exit code. The functions keep no state between calls. All but LogProgramEnded test
 * the log switch first, so they build no text while it is off; StopProgram makes that test itself
 * before it calls LogProgramEnded.
 */
#include "bridge/UIProgramDiagnostics.h"

namespace proxy {
namespace {

std::wstring AnswerText(std::optional<std::int32_t> answer) {
    return answer ? L"answered " + std::to_wstring(*answer) : std::wstring(L"answer unreadable");
}

}  // namespace

void LogProgramStart(const std::wstring& path, const std::wstring& commandLine, std::optional<DWORD> processId) noexcept {
    if (!DiagnosticLogOn()) return;
    if (processId) {
        LogEvent(L"program: started ", path, L" with command line \"", commandLine, L"\", process id ", *processId);
        return;
    }
    // Taken before the line is put together, since building and writing it can change the thread's
    // last error.
    const DWORD error = GetLastError();
    LogEvent(L"program: cannot start ", path, L" (system error ", error,
             error == ERROR_BAD_EXE_FORMAT ? L": not a program this system can run" : L"",
             L"); it is no UI, and this handler answers 0 from now on");
}

void LogHandshake(const wire::HandshakeResult& handshake, bool limitUi) noexcept {
    if (!DiagnosticLogOn()) return;
    // Joining the names allocates and may throw, which would end the process if it left a noexcept
    // function; the line is dropped instead.
    try {
        std::wstring names;
        for (const wire::PropertyPair& pair : handshake.properties) names += (names.empty() ? L"" : L", ") + pair.name;
        // Compared, never written: the values may be secrets.
        const bool messageRecords = wire::AsksForMessageRecords(handshake);
        LogEvent(L"handshake: LIMITUI flag ", limitUi, L"; result ", handshake.result, L", UI level ",
                 handshake.uiLevel, L", ", handshake.properties.size(), L" properties set (",
                 names.empty() ? std::wstring(L"none") : names, L"), message-record call asked for: ", messageRecords);
    } catch (...) {
    }
}

void LogStartupCalls(std::optional<std::int32_t> shown, std::optional<std::int32_t> done) noexcept {
    if (!DiagnosticLogOn()) return;
    LogEvent(L"start-up: show-dialog PrepareDlg ", AnswerText(shown), L", start-up-done ", AnswerText(done));
}

void LogShutdownAnswer(std::optional<std::int32_t> answer) noexcept {
    if (!DiagnosticLogOn()) return;
    LogEvent(L"shutdown: the shutdown call ", AnswerText(answer),
             answer ? L"" : L" (the program closed its pipe or ended); answers 0");
}

void LogProgramEnded(HANDLE process, unsigned long long waitedMs) noexcept {
    // The process must have ended before this is called: for a running one the system reports
    // STILL_ACTIVE (259) as its exit code.
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    LogEvent(L"shutdown: the program ended ", waitedMs, L" ms after the wait began, exit code ", exitCode);
}

}  // namespace proxy
