#pragma once
// A transport that remembers whether the connection itself ended, so that a
// stream that failed can be told apart: the peer went away, or it sent what
// the codec refused (an unknown call, a count over the bounds).

#include "protocol/Transport.h"

namespace uikit {

class EndWatch final : public wire::Transport {
public:
    explicit EndWatch(wire::Transport& inner) noexcept : inner_(inner) {}
    bool Ended() const noexcept { return ended_; }

    std::size_t ReadSome(void* buffer, std::size_t capacity) noexcept override {
        const std::size_t got = inner_.ReadSome(buffer, capacity);
        if (got == 0) ended_ = true;
        return got;
    }
    bool WriteAll(const void* data, std::size_t count) noexcept override {
        const bool sent = inner_.WriteAll(data, count);
        if (!sent) ended_ = true;
        return sent;
    }

private:
    wire::Transport& inner_;
    bool ended_ = false;
};

}  // namespace uikit
