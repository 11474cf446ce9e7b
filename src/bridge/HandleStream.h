#pragma once
// A buffered byte stream over a pipe or file handle with blocking I/O: writes
// collect until Flush, reads take exactly what is asked for.

#include "protocol/ByteStream.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace proxy {

// Appends to the bytes a stream holds until its flush; false when memory runs out.
bool AppendPending(std::vector<std::uint8_t>& pending, const void* data, std::size_t count) noexcept;

class HandleStream : public ByteStream {
public:
    // handle: not owned; must outlive the stream.
    explicit HandleStream(HANDLE handle) noexcept : handle_(handle) {}

protected:
    bool DoWrite(const void* data, std::size_t count) noexcept override;
    bool DoRead(void* data, std::size_t count) noexcept override;
    bool DoFlush() noexcept override;

private:
    HANDLE handle_;
    std::vector<std::uint8_t> pending_;
    std::uint8_t received_[4096] = {};
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
};

}  // namespace proxy
