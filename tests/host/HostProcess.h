#pragma once
// Runs the built EmbeddedUIHost.exe (or another program of the build) as a child process and reports its real
// exit code (not cut to 8 bits) and what it printed.

#include "base/Holders.h"
#include "support/PackageBuilder.h"

#include <windows.h>

#include <string>
#include <vector>

namespace hosttest {

struct HostRun {
    DWORD exitCode = 0;
    std::string output;  // standard output, UTF-8
    std::string errors;  // standard error, UTF-8
};

// A host started and not yet waited for, so that several can run at once.
class StartedHost {
public:
    StartedHost(const std::vector<std::wstring>& arguments, const std::wstring& tempFolder,
                const std::wstring& program = L"EmbeddedUIHost.exe");
    // Waits (bounded) for the host to end.
    HostRun Finish();
    // The host's process: for a client, the client's.
    DWORD Id() const noexcept { return id_; }
    // Ends the process at once, as Task Manager does (TerminateProcess).
    void End(UINT exitCode) const;

private:
    testsupport::TempFolder outputFolder_;
    std::wstring outPath_ = outputFolder_.Path() + L"out.txt";
    std::wstring errPath_ = outputFolder_.Path() + L"err.txt";
    proxy::UniqueHandle process_;
    DWORD id_ = 0;
};

// A file's bytes as text: a log or a program's output.
std::string FileText(const std::wstring& path);

// Whether the file comes to hold text while a host runs: it is read every
// 100 ms, for at most 30 s.
bool FileShows(const std::wstring& path, const std::string& text);

// arguments: the words after the program name, each quoted as needed.
// tempFolder: the child's TMP and TEMP, so the test sees what it leaves there.
HostRun RunHost(const std::vector<std::wstring>& arguments, const std::wstring& tempFolder,
                const std::wstring& program = L"EmbeddedUIHost.exe");

}  // namespace hosttest
