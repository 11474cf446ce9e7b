/*
 * Runs a program of the build as a child process and gathers its exit code and what it printed.
 * The constructor quotes the command line, builds the child's environment and starts it with
 * standard output and error going to two files. Finish waits for the end and then reads those
 * files back, so nothing has to drain a pipe while the child runs. RunHost does both steps in one
 * call.
 */
#include "host/HostProcess.h"

#include "host/ArgumentQuoting.h"

#include <stdexcept>

namespace hosttest {
namespace {

// The inheritable handle lets the child write through it.
proxy::UniqueFile InheritableFile(const std::wstring& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return proxy::UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string Text(const testsupport::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The child's environment: this process's, with TMP and TEMP replaced.
std::wstring Environment(const std::wstring& tempFolder) {
    std::wstring block;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        // The equals sign is compared too, so TMPDIR is kept; case is ignored, as in Windows
        // variable names.
        if (_wcsnicmp(entry, L"TMP=", 4) == 0 || _wcsnicmp(entry, L"TEMP=", 5) == 0) continue;
        block += text + L'\0';
    }
    FreeEnvironmentStringsW(strings);
    std::wstring folder = tempFolder;
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    // Each entry ends in a null and one more null ends the block: TMP=C:\T, null, TEMP=C:\T, null,
    // null.
    block += L"TMP=" + folder + L'\0' + L"TEMP=" + folder + L'\0';
    return block + L'\0';
}

}  // namespace

StartedHost::StartedHost(const std::vector<std::wstring>& arguments, const std::wstring& tempFolder,
                         const std::wstring& programName) {
    const std::wstring program = testsupport::BinaryFolder() + programName;
    std::wstring commandLine = host::QuotedArgument(program);
    if (!arguments.empty()) commandLine += L" " + host::JoinedArguments(arguments);
    std::wstring environment = Environment(tempFolder);
    proxy::UniqueFile out = InheritableFile(outPath_), err = InheritableFile(errPath_);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into the command line, hence data(); without
    // CREATE_UNICODE_ENVIRONMENT the wide block would be read as ANSI text.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), nullptr, &startup, &info))
        throw std::runtime_error("cannot start the program of the build");
    process_.reset(info.hProcess);
    id_ = info.dwProcessId;
    const proxy::UniqueHandle thread(info.hThread);
}

// TerminateProcess does not wait; Finish does, and reports this exit code.
void StartedHost::End(UINT exitCode) const {
    if (!TerminateProcess(process_.get(), exitCode)) throw std::runtime_error("cannot end the program of the build");
}

HostRun StartedHost::Finish() {
    HostRun run;
    // A hang guard only: a run takes a few seconds.
    if (WaitForSingleObject(process_.get(), 90000) != WAIT_OBJECT_0) {
        TerminateProcess(process_.get(), 1);
        throw std::runtime_error("the program of the build did not end");
    }
    GetExitCodeProcess(process_.get(), &run.exitCode);
    // The exit code is read before the handle goes. After this, Finish and End have no process to
    // act on, so Finish is called once.
    process_.reset();
    run.output = Text(testsupport::ReadFileBytes(outPath_));
    run.errors = Text(testsupport::ReadFileBytes(errPath_));
    return run;
}

std::string FileText(const std::wstring& path) { return Text(testsupport::ReadFileBytes(path)); }

// Polled: a file that a program of the run writes signals nothing.
bool FileShows(const std::wstring& path, const std::string& text) {
    // At most 300 tries with 100 ms of sleep after each; the time spent reading comes on top.
    for (int waited = 0; waited < 30000; waited += 100) {
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
            FileText(path).find(text) != std::string::npos)
            return true;
        Sleep(100);
    }
    return false;
}

HostRun RunHost(const std::vector<std::wstring>& arguments, const std::wstring& tempFolder,
                const std::wstring& program) {
    return StartedHost(arguments, tempFolder, program).Finish();
}

}  // namespace hosttest
