#include "support/ProgramFolder.h"

#include "protocol/PipeNames.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testsupport {

ProgramFolder::ProgramFolder(const std::wstring& programName) : programPath_(folder_.Path() + programName) {
    if (!CopyFileW((BinaryFolder() + TestUIProgramName()).c_str(), programPath_.c_str(), FALSE))
        throw std::runtime_error("cannot copy the test UI program");
    // Cuts the four characters of the extension, so programName must end in one like .exe:
    // CorvelUI.exe gives CorvelUI.scenario and CorvelUI.log.
    base_ = programPath_.substr(0, programPath_.size() - 4);
}

void ProgramFolder::WriteScenario(const std::vector<std::string>& lines) const {
    std::ofstream file(std::wstring(base_ + L".scenario").c_str(), std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) file << line << "\n";
}

std::vector<std::string> ProgramFolder::Log() const {
    std::vector<std::string> lines;
    std::ifstream file(std::wstring(base_ + L".log").c_str());
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ProgramFolder::Events(const std::string& prefix) const {
    std::vector<std::string> found;
    // The space belongs to the match: prefix reply turns "reply 00" into "00" but passes over
    // "replying 00".
    for (const auto& line : Log())
        if (line.rfind(prefix + " ", 0) == 0) found.push_back(line.substr(prefix.size() + 1));
    return found;
}

bool ProgramFolder::Logged(const std::string& line) const {
    for (const auto& logged : Log())
        if (logged == line) return true;
    return false;
}

// Polled: a file another process appends to signals nothing; a test waits on
// the program's end or an event where it has one.
bool ProgramFolder::WaitForLog(const std::string& line, DWORD timeoutMs) const {
    // Counts only the sleeps, not the time spent reading, so the real wait can exceed timeoutMs.
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        if (Logged(line)) return true;
        Sleep(20);
    }
    return false;
}

bool ProgramFolder::WaitForEnd(DWORD timeoutMs) const {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // Its process id is the log's second line, written as it starts.
    std::vector<std::string> pid;
    while ((pid = Events("pid")).empty()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
    const proxy::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid.front())));
    if (!process) return true;  // gone already
    const ULONGLONG now = GetTickCount64();
    return WaitForSingleObject(process.get(), now < deadline ? static_cast<DWORD>(deadline - now) : 0) == WAIT_OBJECT_0;
}

StartedProgram ProgramFolder::Start(const std::wstring& clientProcessId) const {
    return StartWithCommandLine(wire::UIProgramCommandLine(clientProcessId));
}

StartedProgram ProgramFolder::StartWithCommandLine(std::wstring commandLine) const {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // Under load, Wine has once refused to start the 64-bit program from this
    // 32-bit process (no code was recorded then): each refusal is written out
    // with its code, and the start is tried again, since it is this fixture's
    // process start and not anything the test is about.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(programPath_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                           nullptr, nullptr, &startup, &info))
            break;
        const DWORD error = GetLastError();
        std::fprintf(stderr, "starting the test UI program failed with error %lu (attempt %d of %d)\n",
                     static_cast<unsigned long>(error), attempt, kAttempts);
        if (attempt == kAttempts)
            throw std::runtime_error("cannot start the test UI program: error " + std::to_string(error));
        Sleep(200);
    }
    const proxy::UniqueHandle thread(info.hThread);
    StartedProgram started;
    started.process.reset(info.hProcess);
    started.processId = info.dwProcessId;
    return started;
}

NamedEvent::NamedEvent(const std::string& purpose) {
    static std::atomic<unsigned> made{0};
    name_ = "ProxyTestEvent-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made) + "-" + purpose;
    event_.reset(CreateEventW(nullptr, TRUE, FALSE, std::wstring(name_.begin(), name_.end()).c_str()));
    if (!event_) throw std::runtime_error("cannot create the event " + name_);
}

void NamedEvent::Set() const { SetEvent(event_.get()); }

bool NamedEvent::WaitFor(DWORD timeoutMs) const { return WaitForSingleObject(event_.get(), timeoutMs) == WAIT_OBJECT_0; }

std::wstring UniqueClientProcessId() {
    // A UI program accepts only the installer's own process on its pipes, so
    // the id is this process's; CTest runs every test in a process of its own.
    return std::to_wstring(GetCurrentProcessId());
}

std::wstring TestUIProgramName() {
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"PROXY_TEST_UI_PROGRAM", name, MAX_PATH);
    // The length is 0 for an unset variable and the needed size for a value too long for the
    // buffer; both fall back to the default name.
    return length > 0 && length < MAX_PATH ? std::wstring(name) : std::wstring(L"TestUIProgram.exe");
}

}  // namespace testsupport
