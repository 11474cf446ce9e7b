#include "host/InstallationProcess.h"

#include "base/Holders.h"
#include "host/ArgumentQuoting.h"
#include "host/InstallationProcessSwitch.h"

#include <windows.h>

#include <memory>

namespace host {
namespace {

HostFailure NotStarted(const std::wstring& what) {
    return HostFailure{ExitCode::InstallFailure, L"cannot start the installation's process: " + what + L" (error " +
                                                     std::to_wstring(GetLastError()) + L")"};
}

std::wstring ProgramPath() {
    // Long paths need a larger buffer than MAX_PATH; none is longer than 32767.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        if (length < size) return path.substr(0, length);
    }
    return {};
}

// An inheritable copy of one of this process's handles; access 0 keeps the handle's own.
proxy::UniqueHandle InheritableCopy(HANDLE handle, DWORD access = 0) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, access, TRUE,
                         access ? 0 : DUPLICATE_SAME_ACCESS))
        return {};
    return proxy::UniqueHandle(copy);
}

// The handles the installation's process inherits, and no other handle this
// process may have made inheritable.
class InheritedHandles {
public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_ = std::make_unique<unsigned char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.get());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
        list_ = list;
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                       handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            DeleteProcThreadAttributeList(list_);
            list_ = nullptr;
        }
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    ~InheritedHandles() {
        if (list_) DeleteProcThreadAttributeList(list_);
    }
    LPPROC_THREAD_ATTRIBUTE_LIST List() const noexcept { return list_; }

private:
    std::vector<HANDLE> handles_;  // the list points into it
    std::unique_ptr<unsigned char[]> buffer_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// A job that ends the installation's process when the client's last handle
// to it closes, however the client ends. Processes that the installation's
// process starts (the UI program) stay out of it, as they are out of the
// client's reach on Windows: they see their own parent end instead.
proxy::UniqueHandle ClientJob() {
    proxy::UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
    if (job && !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        job.reset();
    return job;
}

}  // namespace

Result<std::uint32_t> RunInstallationProcess(const std::vector<std::wstring>& arguments, HostLog& log) {
    const std::wstring program = ProgramPath();
    if (program.empty()) return NotStarted(L"this program's path cannot be read");
    const proxy::UniqueHandle self = InheritableCopy(GetCurrentProcess(), SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION);
    const proxy::UniqueHandle logFile = log.File() ? InheritableCopy(log.File()) : proxy::UniqueHandle();
    if (!self || (log.File() && !logFile)) return NotStarted(L"its handles cannot be made");
    std::vector<HANDLE> inherited = {self.get()};
    if (logFile) inherited.push_back(logFile.get());

    // The console lines reach the client's own standard handles at once, in order.
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    proxy::UniqueHandle standard[3];
    HANDLE* targets[3] = {&startup.StartupInfo.hStdInput, &startup.StartupInfo.hStdOutput,
                          &startup.StartupInfo.hStdError};
    const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        const HANDLE own = GetStdHandle(which[i]);
        if (own == nullptr || own == INVALID_HANDLE_VALUE) continue;
        standard[i] = InheritableCopy(own);
        if (!standard[i]) continue;
        *targets[i] = standard[i].get();
        inherited.push_back(standard[i].get());
    }
    const InheritedHandles handles(inherited);
    if (!handles.List()) return NotStarted(L"the list of its handles cannot be made");
    startup.lpAttributeList = handles.List();

    const InstallationProcessHandoff handoff{GetCurrentProcessId(), reinterpret_cast<ULONG_PTR>(self.get()),
                                             reinterpret_cast<ULONG_PTR>(logFile.get()), log.Clock()};
    std::wstring commandLine = QuotedArgument(program) + L" " + InstallationProcessSwitch(handoff);
    if (!arguments.empty()) commandLine += L" " + JoinedArguments(arguments);
    const proxy::UniqueHandle job = ClientJob();
    DWORD jobError = job ? 0 : GetLastError();
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                        &info))
        return NotStarted(program);
    const proxy::UniqueHandle process(info.hProcess), thread(info.hThread);
    const bool inJob = job && AssignProcessToJobObject(job.get(), process.get());
    if (job && !inJob) jobError = GetLastError();

    // Both ids, before the installation's process writes its first line.
    log.Line(L"client process " + std::to_wstring(GetCurrentProcessId()) + L", installation process " +
             std::to_wstring(info.dwProcessId));
    log.Line(inJob ? std::wstring(L"the installation's process is in a job of the client's, which ends it when the "
                                  L"client is ended")
                   : L"the installation's process is in no job of the client's (error " + std::to_wstring(jobError) +
                         L"): it ends when it sees the client end");
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        const HostFailure failed = NotStarted(L"it cannot be resumed");
        TerminateProcess(process.get(), ERROR_INSTALL_FAILURE);
        return failed;
    }
    // The installation's own length: a person's answers to its embedded UI
    // may hold it as long as they take, so this wait has no bound. It ends
    // when that process ends.
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    log.Line(L"the installation's process " + std::to_wstring(info.dwProcessId) + L" ended with exit code " +
             std::to_wstring(code));
    return std::uint32_t{code};
}

}  // namespace host
