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
    // A copy of TestUIProgramName() under programName.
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
    // Starts the program with any command line.
    StartedProgram StartWithCommandLine(std::wstring commandLine) const;

private:
    TempFolder folder_;
    std::wstring programPath_;
    std::wstring base_;
};

// The installation id of the installer that this test process plays: its
// process id, which is also the pid on the UI program's command line.
std::wstring UniqueClientProcessId();

// The test UI program a test puts into its folder: TestUIProgram.exe, or the
// build that the environment variable PROXY_TEST_UI_PROGRAM names (the 64-bit one).
std::wstring TestUIProgramName();

}  // namespace testsupport
