#pragma once
// A ByteStream over memory: reads come from a byte vector, writes collect until
// Flush, which moves them to the sent bytes. The input can arrive in pieces,
// as a pipe delivers a message in several reads, and writes can be made to
// break after a number of bytes, as a pipe whose reader has gone.

#include "protocol/ByteStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

class MemoryStream final : public wire::ByteStream {
public:
    // cuts: offsets into input at which one piece ends and the next begins.
    explicit MemoryStream(Bytes input = {}, std::vector<std::size_t> cuts = {})
        : input_(std::move(input)), cuts_(std::move(cuts)) {
        std::sort(cuts_.begin(), cuts_.end());
    }

    // Writes fail once more than this many bytes in all would have been written.
    void BreakWritesAfter(std::size_t bytes) { writeLimit_ = bytes; }

    const Bytes& Sent() const { return sent_; }
    const Bytes& Pending() const { return pending_; }
    // The sent bytes of each flush, in order.
    const std::vector<Bytes>& Flushes() const { return flushes_; }
    std::size_t Consumed() const { return position_; }
    std::size_t Remaining() const { return input_.size() - position_; }
    // Calls that reached the transport, whatever their outcome.
    std::size_t TransportCalls() const { return transportCalls_; }
    // Reads of one piece each that the transport made.
    std::size_t PieceReads() const { return pieceReads_; }

protected:
    bool DoWrite(const void* data, std::size_t count) noexcept override {
        ++transportCalls_;
        if (count > writeLimit_ - std::min(writeLimit_, sent_.size() + pending_.size())) return false;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        try {
            pending_.insert(pending_.end(), bytes, bytes + count);
        } catch (...) {
            return false;
        }
        return true;
    }

    // Copies piece by piece; a read that runs past the input leaves what arrived in data.
    bool DoRead(void* data, std::size_t count) noexcept override {
        ++transportCalls_;
        auto* out = static_cast<std::uint8_t*>(data);
        while (count > 0) {
            const std::size_t available = PieceEnd() - position_;
            if (available == 0) return false;
            const std::size_t take = std::min(available, count);
            std::memcpy(out, input_.data() + position_, take);
            ++pieceReads_;
            position_ += take;
            out += take;
            count -= take;
        }
        return true;
    }

    bool DoFlush() noexcept override {
        ++transportCalls_;
        try {
            sent_.insert(sent_.end(), pending_.begin(), pending_.end());
            flushes_.push_back(std::move(pending_));
        } catch (...) {
            return false;
        }
        pending_.clear();
        return true;
    }

private:
    std::size_t PieceEnd() const {
        for (std::size_t cut : cuts_)
            if (cut > position_ && cut < input_.size()) return cut;
        return input_.size();
    }

    Bytes input_;
    std::vector<std::size_t> cuts_;
    std::size_t position_ = 0;
    Bytes pending_;
    Bytes sent_;
    std::vector<Bytes> flushes_;
    std::size_t writeLimit_ = std::numeric_limits<std::size_t>::max();
    std::size_t transportCalls_ = 0;
    std::size_t pieceReads_ = 0;
};

}  // namespace testsupport
