#pragma once
// A folder holding a copy of the test UI program under the name a test needs,
// its scenario and, after it ran, its log.

#include "common/Holders.h"
#include "support/PackageBuilder.h"

#include <string>
#include <vector>

namespace testsupport {

struct StartedProgram {
    proxy::UniqueHandle process;
    DWORD processId = 0;
};

class ProgramFolder {
public:
    explicit ProgramFolder(const std::wstring& programName = L"CorvelUI.exe");

    const std::wstring& Folder() const noexcept { return folder_.Path(); }
    const std::wstring& ProgramPath() const noexcept { return programPath_; }
    void WriteScenario(const std::vector<std::string>& lines) const;
    std::vector<std::string> Log() const;
    // The log lines that start with prefix followed by a space, without it.
    std::vector<std::string> Events(const std::string& prefix) const;
    bool Logged(const std::string& line) const;
    // Waits (bounded) until line appears in the log.
    bool WaitForLog(const std::string& line, DWORD timeoutMs = 20000) const;

    // Starts the program as the library would, for the installation id.
    StartedProgram Start(const std::wstring& clientProcessId) const;

private:
    TempFolder folder_;
    std::wstring programPath_;
    std::wstring base_;
};

// An installation id no other test uses, so pipe names never collide.
std::wstring UniqueClientProcessId();

}  // namespace testsupport
