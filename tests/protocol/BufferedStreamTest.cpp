// The one stream of both pipe connections, over a transport that delivers
// what it holds in pieces of a chosen size, as a pipe does.

#include "protocol/BufferedStream.h"

#include "protocol/Codec.h"
#include "support/WireBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class PieceTransport final : public wire::Transport {
public:
    PieceTransport(Bytes input, std::size_t piece) : input_(std::move(input)), piece_(piece) {}

    std::size_t ReadSome(void* buffer, std::size_t capacity) noexcept override {
        ++reads;
        largestAsk = std::max(largestAsk, capacity);
        const std::size_t take = std::min({capacity, piece_, input_.size() - position_});
        std::memcpy(buffer, input_.data() + position_, take);
        position_ += take;
        return take;
    }
    bool WriteAll(const void* data, std::size_t count) noexcept override {
        if (broken) return false;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        writes.emplace_back(bytes, bytes + count);
        return true;
    }

    std::vector<Bytes> writes;
    std::size_t reads = 0;
    std::size_t largestAsk = 0;
    bool broken = false;

private:
    Bytes input_;
    std::size_t piece_;
    std::size_t position_ = 0;
};

Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

TEST(BufferedStream, ReadsTheSameBytesWhateverPiecesTheyArriveIn) {
    // Reads of 1, 3, 4096 and the rest, across pieces that are smaller, equal
    // and larger than the stream's own buffer.
    const Bytes input = Pattern(12000);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{5000}, input.size()}) {
        PieceTransport transport(input, piece);
        wire::BufferedStream stream(transport);
        Bytes got(input.size());
        std::size_t at = 0;
        for (std::size_t ask : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, input.size() - 4100}) {
            ASSERT_TRUE(stream.Read(got.data() + at, ask)) << "piece " << piece;
            at += ask;
        }
        EXPECT_EQ(input, got) << "piece " << piece;
        // Never asks the transport for more room than its page of 4096 bytes or
        // the longest read: what the peer sends does not grow the buffer.
        EXPECT_LE(transport.largestAsk, input.size() - 4100) << "piece " << piece;
    }
}

TEST(BufferedStream, AReadPastTheEndFailsAndStaysFailed) {
    PieceTransport transport(Pattern(10), 4);
    wire::BufferedStream stream(transport);
    std::uint8_t bytes[16] = {};
    EXPECT_FALSE(stream.Read(bytes, 11));
    const std::size_t readsSoFar = transport.reads;
    EXPECT_FALSE(stream.Read(bytes, 1));
    EXPECT_EQ(readsSoFar, transport.reads) << "a failed stream does not touch its transport";
    EXPECT_FALSE(stream.Good());
}

TEST(BufferedStream, AFlushSendsEverythingWrittenInOneTransportWrite) {
    PieceTransport transport({}, 1);
    wire::BufferedStream stream(transport);
    ASSERT_TRUE(wire::Write(stream, std::int32_t{5}));
    ASSERT_TRUE(wire::Write(stream, proxy::Widen("abc")));
    EXPECT_TRUE(transport.writes.empty()) << "nothing goes before the flush";
    ASSERT_TRUE(stream.Flush());
    ASSERT_TRUE(stream.Flush()) << "an empty flush sends nothing";
    ASSERT_EQ(1u, transport.writes.size());
    EXPECT_EQ(testsupport::Encode(std::int32_t{5}, proxy::Widen("abc")), transport.writes[0]);

    transport.broken = true;
    ASSERT_TRUE(wire::Write(stream, std::int32_t{1}));
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(stream.Good());
}

}  // namespace
