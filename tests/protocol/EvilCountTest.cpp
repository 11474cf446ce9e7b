// Counts that no honest peer sends: every decoder refuses them as a failed
// read, before it allocates for them or reads anything after them.

#include "protocol/AllocationWatch.h"
#include "protocol/Codec.h"
#include "protocol/MemoryStream.h"
#include "protocol/TestBytes.h"
#include "protocol/UICalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using wire::ByteStream;
using proxy::WideText;
using testsupport::Bytes;
using testsupport::Concat;
using testsupport::MemoryStream;
using testsupport::Encode;
using testsupport::W;

using TextList = std::vector<WideText>;
using TextTable = std::vector<TextList>;
using Triple = std::tuple<WideText, WideText, std::uint8_t>;

// One place where a count can stand on the wire. The test sends prefix, count and some trailing
// bytes, so the prefix must end exactly where the decoder expects the count.
struct EvilTarget {
    std::string name;
    Bytes prefix;  // what comes before the evil count
    // The largest count the decoder takes here; one more is the smallest it must refuse.
    std::uint32_t bound;
    std::size_t elementSize;  // of what the count counts, in memory
    // Runs the decoder on a fresh target, checks what the target holds, returns the decoder's result.
    std::function<bool(ByteStream&)> decode;
};

// In each row whatever came before the count is kept, and nothing is added on its account.
std::vector<EvilTarget> EvilTargets() {
    return {
        {"WideString", {}, wire::kMaxStringUnits, sizeof(proxy::WideChar),
         [](ByteStream& s) {
             WideText text;
             const bool ok = wire::Read(s, text);
             EXPECT_TRUE(text.empty());
             return ok;
         }},
        {"WideString inside a list", Encode(std::uint32_t{2}, W("A")), wire::kMaxStringUnits,
         sizeof(proxy::WideChar),
         [](ByteStream& s) {
             TextList list;
             const bool ok = wire::Read(s, list);
             // The prefix announces two texts and holds the first. The second was added to the
             // list before its count was refused, so it is there but empty.
             EXPECT_EQ(list, (TextList{W("A"), W("")}));
             return ok;
         }},
        {"List of WideString", {}, wire::kMaxListCount, sizeof(WideText),
         [](ByteStream& s) {
             TextList list;
             const bool ok = wire::Read(s, list);
             EXPECT_TRUE(list.empty());
             return ok;
         }},
        {"rows of a List of List", {}, wire::kMaxListCount, sizeof(TextList),
         [](ByteStream& s) {
             TextTable table;
             const bool ok = wire::Read(s, table);
             EXPECT_TRUE(table.empty());
             return ok;
         }},
        {"second row of a List of List", Encode(std::uint32_t{2}, TextList{}), wire::kMaxListCount,
         sizeof(WideText),
         [](ByteStream& s) {
             TextTable table;
             const bool ok = wire::Read(s, table);
             // Two rows are announced and the first is empty; the second was begun, so both exist.
             EXPECT_EQ(table, (TextTable{{}, {}}));
             return ok;
         }},
        {"List of Group", {}, wire::kMaxListCount, sizeof(Triple),
         [](ByteStream& s) {
             std::vector<Triple> list;
             const bool ok = wire::Read(s, list);
             EXPECT_TRUE(list.empty());
             return ok;
         }},
        {"List member of a Group", Encode(std::int32_t{5}, WideText{}), wire::kMaxListCount, sizeof(WideText),
         [](ByteStream& s) {
             std::tuple<std::int32_t, WideText, TextList> group;
             const bool ok = wire::Read(s, group);
             // Unlike the containers, the group is checked member by member: the number read
             // before the refused count must have stayed.
             EXPECT_EQ(std::get<0>(group), 5);
             EXPECT_TRUE(std::get<2>(group).empty());
             return ok;
         }},
        {"property count of the initialize reply", Encode(std::uint32_t{0}, std::uint32_t{5}), wire::kMaxListCount,
         sizeof(wire::PropertyPair),
         [](ByteStream& s) {
             wire::HandshakeResult reply;
             const bool ok = wire::ReadHandshakeResult(s, reply);
             // The second number of the prefix, which shows that decoding got as far as the
             // property count.
             EXPECT_EQ(reply.uiLevel, 5u);
             EXPECT_TRUE(reply.properties.empty());
             EXPECT_EQ(reply.completePairs, 0u);
             return ok;
         }},
        {"property value of the initialize reply",
         Encode(std::uint32_t{0}, std::uint32_t{5}, std::uint32_t{1}, W("P")), wire::kMaxStringUnits,
         sizeof(proxy::WideChar),
         [](ByteStream& s) {
             wire::HandshakeResult reply;
             const bool ok = wire::ReadHandshakeResult(s, reply);
             EXPECT_EQ(reply.properties.size(), 1u);
             // EXPECT_EQ does not end the callback when it fails, so this guard keeps a wrong size
             // from becoming an access past the end.
             if (reply.properties.size() == 1) {
                 EXPECT_EQ(reply.properties[0].name, W("P"));
                 EXPECT_TRUE(reply.properties[0].value.empty());
             }
             // The only pair has its name but not its value, so it is in the list without counting
             // as complete.
             EXPECT_EQ(reply.completePairs, 0u);
             return ok;
         }},
        {"resource folder of the initialize call", Encode(wire::UICall::Initialize, std::uint32_t{0x2A}),
         wire::kMaxStringUnits,
         sizeof(proxy::WideChar), [](ByteStream& s) { return wire::ReadUICall(s).has_value(); }},
    };
}

// Counts whose byte size wraps a 32-bit size_t are among them: 0x80000000
// code units are 2^32 bytes, and for every target one more element than
// 2^32 / its size.
std::vector<std::uint32_t> EvilCounts(const EvilTarget& target) {
    // The smallest count whose byte size passes 2^32. For 2-byte units it is 0x80000001, which is
    // 2^32 + 2 bytes and would wrap to 2; for a 24-byte element it is 178956971, which would wrap
    // to 8. A size check done in 32 bits would accept either. The sum here needs 64 bits for the
    // same reason.
    const std::uint64_t wrapping = (std::uint64_t{1} << 32) / target.elementSize + 1;
    std::vector<std::uint32_t> counts{0xFFFFFFFFu, 0x80000000u, 0x80000001u, target.bound + 1};
    // With an element of one byte the result would be 2^32 + 1, which a count on the wire cannot
    // hold.
    if (wrapping <= 0xFFFFFFFFu) counts.push_back(static_cast<std::uint32_t>(wrapping));
    return counts;
}

TEST(EvilCount, EveryDecoderRefusesItBeforeAllocating) {
    // Gives a decoder that carries on something to read, so that reading past the refused count
    // shows up in Remaining.
    const Bytes trailing(64, 0x41);
    for (const EvilTarget& target : EvilTargets()) {
        SCOPED_TRACE(target.name);
        for (std::uint32_t count : EvilCounts(target)) {
            SCOPED_TRACE(testing::Message() << "count 0x" << std::hex << count);
            MemoryStream in(Concat({target.prefix, Encode(count), trailing}));
            // Made after the input and the stream, whose own allocations would otherwise be
            // measured too.
            testsupport::AllocationWatch watch;
            EXPECT_FALSE(target.decode(in));
            // Not zero, since the elements before the count and the test's own checks may allocate
            // a little.
            EXPECT_LT(watch.Largest(), 1024u * 1024u) << "allocated for the refused count";
            EXPECT_FALSE(in.Good());
            EXPECT_EQ(in.Remaining(), trailing.size()) << "read on after the refused count";
        }
    }
}

// The encoding of a text or a list with its leading count replaced.
Bytes WithCount(Bytes encoded, std::uint32_t count) {
    // Relies on the count being the first thing in the encoding. Only those bytes are replaced, so
    // AB announced with a larger count still carries just its two code units.
    const Bytes announced = Encode(count);
    std::copy(announced.begin(), announced.end(), encoded.begin());
    return encoded;
}

// A count at the bound is taken, but costs memory only as its contents come:
// four bytes announcing the largest text or list allocate next to nothing.
TEST(EvilCount, CountAtTheBoundCostsOnlyWhatArrives) {
    // The bytes of one piece of a text. The count is widened first so that the product is formed
    // in size_t.
    const std::size_t onePiece = std::size_t{wire::kTextPieceUnits} * sizeof(proxy::WideChar);
    struct Case {
        std::string name;
        Bytes input;
        std::size_t largestAllocation;  // at most
        // Runs the decoder, expects it to fail at the end of the input, checks what arrived.
        std::function<void(ByteStream&)> decodeAndCheck;
    };
    const std::vector<Case> cases{
        {"the longest text, two code units sent", WithCount(Encode(W("AB")), wire::kMaxStringUnits), 2 * onePiece,
         [](ByteStream& s) {
             WideText text;
             EXPECT_FALSE(wire::Read(s, text));
             // Only the start is compared, because the decoder may already have grown the text by
             // a whole piece. The zero after A and B is room whose contents never came.
             EXPECT_EQ(text.substr(0, 3), testsupport::Units({'A', 'B', 0}));
         }},
        {"the longest list, one element sent", WithCount(Encode(TextList{W("A")}), wire::kMaxListCount), 64 * 1024,
         [](ByteStream& s) {
             TextList list;
             std::size_t complete = 0;
             EXPECT_FALSE(wire::Read(s, list, complete));
             // The announced maximum adds nothing by itself: there is the element that came and
             // the one begun after it.
             EXPECT_EQ(list, (TextList{W("A"), W("")}));
             EXPECT_EQ(complete, 1u);
         }},
        // The initialize reply of a hostile program: a million pairs announced, none sent.
        {"the most properties, none sent", Encode(std::uint32_t{0}, std::uint32_t{5}, wire::kMaxListCount),
         64 * 1024,
         [](ByteStream& s) {
             wire::HandshakeResult reply;
             EXPECT_FALSE(wire::ReadHandshakeResult(s, reply));
             EXPECT_EQ(reply.uiLevel, 5u);
             EXPECT_EQ(reply.completePairs, 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream in(c.input);
        testsupport::AllocationWatch watch;
        c.decodeAndCheck(in);
        EXPECT_LE(watch.Largest(), c.largestAllocation) << "allocated ahead of the contents";
        // For the text, a refusal would stop after the 4 bytes of the count; reaching all 8 shows
        // that the count was taken and the contents were read.
        EXPECT_EQ(in.Consumed(), c.input.size()) << "the short read, not the count, failed the stream";
        EXPECT_FALSE(in.Good());
    }
}

TEST(EvilCount, HonestContentsOfSeveralPiecesArriveWhole) {
    // Two full pieces and a short last one, so the decoder has to join its pieces twice. The cut
    // at byte 7 falls 3 bytes into the contents, in the middle of a code unit.
    const WideText sent(wire::kTextPieceUnits * 2 + 5, u'x');
    MemoryStream in(Encode(sent), {7, 70001, 131000});
    WideText text;
    ASSERT_TRUE(wire::Read(in, text));
    // A unit lost or left unfilled where two pieces meet would show as a wrong length or a zero
    // among the x's.
    EXPECT_EQ(sent, text);
}

}  // namespace
