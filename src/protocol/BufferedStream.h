#pragma once
// The byte stream of both pipe connections, on either side: writes collect
// until Flush sends them in one transport write (one reply is one pipe
// message), reads take exactly what is asked for from a fixed buffer. A
// message longer than the buffer is just more data for the next read, so the
// buffer never grows with what the peer sends.

#include "protocol/ByteStream.h"
#include "protocol/Transport.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wire {

class BufferedStream final : public ByteStream {
public:
    // transport: not owned; must outlive the stream.
    explicit BufferedStream(Transport& transport) noexcept : transport_(transport) {}

protected:
    bool DoWrite(const void* data, std::size_t count) noexcept override;
    bool DoRead(void* data, std::size_t count) noexcept override;
    bool DoFlush() noexcept override;

private:
    Transport& transport_;
    std::vector<std::uint8_t> pending_;
    // One page: a request or a call of the protocol usually fits in one read.
    std::array<std::uint8_t, 4096> received_{};
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
};

}  // namespace wire
