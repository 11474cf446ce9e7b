#pragma once
// Reads through another stream and keeps the bytes read, for the call trace.

#include "protocol/ByteStream.h"

#include <cstdint>
#include <vector>

namespace uikit {

class CallRecorder final : public wire::ByteStream {
public:
    explicit CallRecorder(wire::ByteStream& inner) noexcept : inner_(inner) {}
    const std::vector<std::uint8_t>& Taken() const noexcept { return taken_; }

protected:
    bool DoWrite(const void* data, std::size_t count) noexcept override { return inner_.Write(data, count); }
    bool DoRead(void* data, std::size_t count) noexcept override {
        if (!inner_.Read(data, count)) return false;
        try {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            taken_.insert(taken_.end(), bytes, bytes + count);
        } catch (...) {
            // The trace loses bytes, the call does not.
        }
        return true;
    }
    bool DoFlush() noexcept override { return inner_.Flush(); }

private:
    wire::ByteStream& inner_;
    std::vector<std::uint8_t> taken_;
};

}  // namespace uikit
