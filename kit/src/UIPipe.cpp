#include "UIPipe.h"

#include "protocol/OwnerOnlyDescriptor.h"

namespace uikit {
namespace {

constexpr DWORD kPipeBufferBytes = 4096;

bool NameIsServed(const std::wstring& name) {
    // Answers at once: true when an instance waits, false with
    // ERROR_FILE_NOT_FOUND when no process serves the name, other errors
    // (busy, timed out) when one does.
    if (WaitNamedPipeW(name.c_str(), 1)) return true;
    return GetLastError() != ERROR_FILE_NOT_FOUND;
}

}  // namespace

Result<proxy::UniqueFile> CreateUIPipe(const std::wstring& name) {
    if (NameIsServed(name))
        return Error{Failure::PipeNameTaken, L"another process already serves the pipe " + name, ERROR_ALREADY_EXISTS};
    const proxy::UniqueLocal descriptor = wire::OwnerOnlyDescriptor();
    if (!descriptor) return Error{Failure::PipeFailed, L"cannot build the pipe's access list", GetLastError()};
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    proxy::UniqueFile pipe(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_REJECT_REMOTE_CLIENTS, 1, kPipeBufferBytes, kPipeBufferBytes, 0,
        &attributes));
    if (!pipe) {
        const DWORD error = GetLastError();
        const bool taken = error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY;
        return Error{taken ? Failure::PipeNameTaken : Failure::PipeFailed, L"cannot create the pipe " + name, error};
    }
    return pipe;
}

}  // namespace uikit
