#pragma once
// What a buffered stream needs from the connection under it: "read some" and
// "write all". Pipes in byte and message mode, and memory in tests, are one.

#include <cstddef>

namespace wire {

class Transport {
public:
    virtual ~Transport() = default;
    // Reads at least one and at most capacity bytes into buffer; 0 when the
    // peer has gone or the transport failed. Never throws.
    virtual std::size_t ReadSome(void* buffer, std::size_t capacity) noexcept = 0;
    // Sends all count bytes in one operation (one message on a message-mode
    // pipe); false when they could not all be sent. Never throws.
    virtual bool WriteAll(const void* data, std::size_t count) noexcept = 0;
};

}  // namespace wire
