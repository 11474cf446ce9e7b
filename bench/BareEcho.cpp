/*
 * Both ends of a pipe round trip, in blocking calls: one answers each successful read with one
 * write until a call fails, the other sends its next call only after the whole answer is in.
 */
#include "BareEcho.h"

void ServeBareEcho(HANDLE pipe, const std::vector<std::uint8_t>* reply) {
    // A client that connected before this call makes it fail with ERROR_PIPE_CONNECTED, yet the
    // pipe is ready.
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

std::vector<double> TimeEchoRoundTrips(HANDLE pipe, std::size_t callBytes, std::size_t answerBytes, int iterations) {
    std::vector<double> times;
    const std::vector<std::uint8_t> call(callBytes, 0x42);
    std::vector<std::uint8_t> answer(answerBytes);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < iterations; ++i) {
        DWORD written = 0, read = 0;
        QueryPerformanceCounter(&start);
        if (!WriteFile(pipe, call.data(), static_cast<DWORD>(call.size()), &written, nullptr)) break;
        // An answer may arrive in parts: if 3 of 4 bytes come first, the next read asks for 1. A
        // trip cut short adds no time.
        for (std::size_t got = 0; got < answer.size(); got += read)
            if (!ReadFile(pipe, answer.data() + got, static_cast<DWORD>(answer.size() - got), &read, nullptr) ||
                read == 0)
                return times;
        QueryPerformanceCounter(&end);
        // Ticks to microseconds: 50 ticks at 10,000,000 per second give 5.
        times.push_back(1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    return times;
}
