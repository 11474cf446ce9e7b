#include "bridge/RequestPipe.h"

#include "bridge/PipeTransport.h"
#include "bridge/RequestServer.h"
#include "common/CurrentUser.h"
#include "protocol/BufferedStream.h"

namespace proxy {
namespace {

// Pipe buffer sizes are advisory: a larger reply still goes in one write.
constexpr DWORD kPipeBufferBytes = 1024;
constexpr DWORD kDefaultTimeoutMs = 5000;

}  // namespace

UniqueFile CreateRequestPipe(const std::wstring& name) {
    const UniqueLocal descriptor = OwnerOnlyDescriptor();
    if (!descriptor) return {};
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    return UniqueFile(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                       kPipeBufferBytes, kPipeBufferBytes, kDefaultTimeoutMs, &attributes));
}

void ServeRequestPipe(HANDLE pipe, DWORD programProcessId, HANDLE programProcess) noexcept {
    PipeTransport transport(pipe, programProcess);
    if (!transport.AcceptClient(programProcessId)) return;
    BufferedStream stream(transport);
    RequestServer(stream);
}

}  // namespace proxy
