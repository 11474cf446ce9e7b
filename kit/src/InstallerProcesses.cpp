#include "InstallerProcesses.h"

#include <tlhelp32.h>

#include <optional>
#include <string>

namespace uikit {
namespace {

// The id of the process that created this one, as the process snapshot records it.
std::optional<DWORD> ParentProcessId() {
    const proxy::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::nullopt;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
    return std::nullopt;
}

std::optional<ULONGLONG> CreationTime(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

Error ParentRefused(const std::wstring& why, unsigned long systemError = 0) {
    return Error{Failure::ProxyNeverCame,
                 why + L": a UI program is started by an installation's embedded UI, not by hand or by another program",
                 systemError};
}

}  // namespace

Result<std::unique_ptr<InstallerProcesses>> InstallerProcesses::Open(unsigned long clientProcessId) {
    auto processes = std::make_unique<InstallerProcesses>(Key{});
    processes->clientId_ = clientProcessId;
    // Only a process can name itself before it runs: a session made inside
    // the installer's own process (an installer that is its own UI, as the
    // kit's tests are) has that process as its peer.
    const std::optional<DWORD> parentId =
        clientProcessId == GetCurrentProcessId() ? std::optional<DWORD>(clientProcessId) : ParentProcessId();
    if (!parentId) return ParentRefused(L"the process that started this program cannot be found", GetLastError());
    processes->peerId_ = *parentId;
    processes->parent_.reset(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *parentId));
    const std::wstring parentName = L"the process that started this program (" + std::to_wstring(*parentId) + L")";
    if (!processes->parent_) return ParentRefused(parentName + L" does not run", GetLastError());
    // An id is only reused once its process has ended: a parent younger than
    // this program is another process that took the ended creator's id.
    const std::optional<ULONGLONG> parentCreated = CreationTime(processes->parent_.get());
    const std::optional<ULONGLONG> selfCreated = CreationTime(GetCurrentProcess());
    if (!parentCreated || !selfCreated)
        return ParentRefused(L"the start time of " + parentName + L" cannot be read", GetLastError());
    if (*parentCreated > *selfCreated) return ParentRefused(parentName + L" has ended; its id is another process's now");
    if (WaitForSingleObject(processes->parent_.get(), 0) == WAIT_OBJECT_0)
        return ParentRefused(parentName + L" has ended");

    if (clientProcessId != *parentId) {
        processes->client_.reset(OpenProcess(SYNCHRONIZE, FALSE, clientProcessId));
        // Another user's client (an elevated installation) cannot be watched; the parent still is.
        if (!processes->client_ && GetLastError() != ERROR_ACCESS_DENIED)
            return Error{Failure::ProxyNeverCame,
                         L"the installer's process " + std::to_wstring(clientProcessId) + L" does not run",
                         GetLastError()};
    }
    processes->gone_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!processes->gone_ || !processes->Watch(processes->parent_.get(), processes->parentWait_) ||
        (processes->client_ && !processes->Watch(processes->client_.get(), processes->clientWait_)))
        return Error{Failure::ThreadFailed, L"cannot watch the installer's processes", GetLastError()};
    return processes;
}

bool InstallerProcesses::Watch(HANDLE process, HANDLE& wait) noexcept {
    return RegisterWaitForSingleObject(&wait, process, &InstallerProcesses::Ended, this, INFINITE,
                                       WT_EXECUTEONLYONCE) != FALSE;
}

void CALLBACK InstallerProcesses::Ended(PVOID self, BOOLEAN) {
    SetEvent(static_cast<InstallerProcesses*>(self)->gone_.get());
}

InstallerProcesses::~InstallerProcesses() {
    if (parentWait_) UnregisterWaitEx(parentWait_, INVALID_HANDLE_VALUE);
    if (clientWait_) UnregisterWaitEx(clientWait_, INVALID_HANDLE_VALUE);
}

Error InstallerProcesses::WhyGone() const {
    if (client_ && WaitForSingleObject(client_.get(), 0) == WAIT_OBJECT_0)
        return Error{Failure::ConnectionEnded,
                     L"the installer's client process " + std::to_wstring(clientId_) + L" ended", 0};
    return Error{Failure::ConnectionEnded,
                 L"the installer's process " + std::to_wstring(peerId_) + L", which started this program, ended", 0};
}

}  // namespace uikit
