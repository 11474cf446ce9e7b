#pragma once
// The stream contract of the wire codec: write, exact-count read, flush, and
// one failed state for both directions that never clears.

#include <cstddef>

namespace wire {

class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Appends count bytes to what the next flush sends. A write of 0 bytes does nothing.
    [[nodiscard]] bool Write(const void* data, std::size_t count) noexcept {
        if (failed_) return false;
        if (count == 0) return true;
        if (!DoWrite(data, count)) failed_ = true;
        return !failed_;
    }

    // Takes exactly count bytes; fewer is a failure.
    [[nodiscard]] bool Read(void* data, std::size_t count) noexcept {
        if (failed_) return false;
        if (count == 0) return true;
        if (!DoRead(data, count)) failed_ = true;
        return !failed_;
    }

    // Hands everything written so far to the transport.
    [[nodiscard]] bool Flush() noexcept {
        if (failed_) return false;
        if (!DoFlush()) failed_ = true;
        return !failed_;
    }

    [[nodiscard]] bool Good() const noexcept { return !failed_; }

    // For a transport that learns of its end outside a read or write.
    void Fail() noexcept { failed_ = true; }

protected:
    // Transports report success only; they never throw.
    virtual bool DoWrite(const void* data, std::size_t count) noexcept = 0;
    // A read that cannot deliver all count bytes may leave a partial copy in data.
    virtual bool DoRead(void* data, std::size_t count) noexcept = 0;
    virtual bool DoFlush() noexcept = 0;

private:
    bool failed_ = false;
};

}  // namespace wire
