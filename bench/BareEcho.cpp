/*
 * Serves one client over a blocking pipe, one answer per message read, and returns at the first
 * failed connect, read or write, so the client's leaving ends the loop.
 */
#include "BareEcho.h"

void ServeBareEcho(HANDLE pipe, const std::vector<std::uint8_t>* reply) {
    // ERROR_PIPE_CONNECTED means the client opened the pipe before this call, which counts as
    // connected.
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    std::vector<std::uint8_t> message(4096);
    for (;;) {
        DWORD read = 0, written = 0;
        if (!ReadFile(pipe, message.data(), static_cast<DWORD>(message.size()), &read, nullptr)) return;
        const std::uint8_t* answer = reply ? reply->data() : message.data();
        const DWORD size = reply ? static_cast<DWORD>(reply->size()) : read;
        if (!WriteFile(pipe, answer, size, &written, nullptr)) return;
    }
}
