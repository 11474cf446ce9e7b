#pragma once
// Runs the built EmbeddedUIHost.exe (or another program of the build) as a child process and reports its real
// exit code (not cut to 8 bits) and what it printed.

#include "common/Holders.h"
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

private:
    testsupport::TempFolder outputFolder_;
    std::wstring outPath_ = outputFolder_.Path() + L"out.txt";
    std::wstring errPath_ = outputFolder_.Path() + L"err.txt";
    proxy::UniqueHandle process_;
};

// arguments: the words after the program name, each quoted as needed.
// tempFolder: the child's TMP and TEMP, so the test sees what it leaves there.
HostRun RunHost(const std::vector<std::wstring>& arguments, const std::wstring& tempFolder,
                const std::wstring& program = L"EmbeddedUIHost.exe");

}  // namespace hosttest
