#include "RequestPipeClient.h"

#include "protocol/PipeTransport.h"

namespace uikit {
namespace {

constexpr DWORD kRetryPauseMs = 25;

}  // namespace

Result<proxy::UniqueFile> OpenRequestPipe(const std::wstring& name, unsigned long installerProcessId,
                                          HANDLE installerGone, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        proxy::UniqueFile pipe = wire::OpenPipeClient(name);
        if (pipe) {
            ULONG server = 0;
            if (!GetNamedPipeServerProcessId(pipe.get(), &server) || server != installerProcessId)
                return Error{Failure::ServerRefused,
                             L"the request pipe is served by process " + std::to_wstring(server) +
                                 L", not by the installer's process " + std::to_wstring(installerProcessId) +
                                 L" that started this program",
                             0};
            DWORD mode = PIPE_READMODE_MESSAGE;
            SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr);
            return pipe;
        }
        const DWORD error = GetLastError();
        // The pause is a wait on the installer, so it ends at once when the installer does.
        if (WaitForSingleObject(installerGone, kRetryPauseMs) != WAIT_TIMEOUT)
            return Error{Failure::ConnectionEnded, L"the installer's process ended", 0};
        if (GetTickCount64() >= deadline)
            return Error{Failure::PipeFailed, L"cannot open the request pipe " + name, error};
    }
}

}  // namespace uikit
