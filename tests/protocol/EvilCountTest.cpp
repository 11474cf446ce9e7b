// Counts that no honest peer sends: every decoder refuses them as a failed
// read, before it allocates for them or reads anything after them.

#include "protocol/AllocationWatch.h"
#include "protocol/Codec.h"
#include "protocol/MemoryStream.h"
#include "protocol/TestBytes.h"
#include "protocol/UICalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using proxy::ByteStream;
using proxy::WideText;
using testsupport::Bytes;
using testsupport::Concat;
using testsupport::Int32Bytes;
using testsupport::MemoryStream;
using testsupport::ParseHex;
using testsupport::W;
namespace wire = proxy::wire;

using TextList = std::vector<WideText>;
using TextTable = std::vector<TextList>;
using Triple = std::tuple<WideText, WideText, std::uint8_t>;

struct EvilTarget {
    std::string name;
    Bytes prefix;  // what comes before the evil count
    std::uint32_t bound;
    std::size_t elementSize;  // of what the count counts, in memory
    // Runs the decoder on a fresh target, checks what the target holds, returns the decoder's result.
    std::function<bool(ByteStream&)> decode;
};

std::vector<EvilTarget> EvilTargets() {
    return {
        {"WideString", {}, wire::kMaxStringUnits, sizeof(proxy::WideChar),
         [](ByteStream& s) {
             WideText text;
             const bool ok = wire::Read(s, text);
             EXPECT_TRUE(text.empty());
             return ok;
         }},
        {"WideString inside a list", ParseHex("02 00 00 00, 01 00 00 00 41 00"), wire::kMaxStringUnits,
         sizeof(proxy::WideChar),
         [](ByteStream& s) {
             TextList list;
             const bool ok = wire::Read(s, list);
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
        {"second row of a List of List", ParseHex("02 00 00 00, 00 00 00 00"), wire::kMaxListCount,
         sizeof(WideText),
         [](ByteStream& s) {
             TextTable table;
             const bool ok = wire::Read(s, table);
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
        {"List member of a Group", ParseHex("05 00 00 00, 00 00 00 00"), wire::kMaxListCount, sizeof(WideText),
         [](ByteStream& s) {
             std::tuple<std::int32_t, WideText, TextList> group;
             const bool ok = wire::Read(s, group);
             EXPECT_EQ(std::get<0>(group), 5);
             EXPECT_TRUE(std::get<2>(group).empty());
             return ok;
         }},
        {"property count of the initialize reply", ParseHex("00 00 00 00, 05 00 00 00"), wire::kMaxListCount,
         sizeof(proxy::PropertyPair),
         [](ByteStream& s) {
             proxy::HandshakeResult reply;
             const bool ok = proxy::ReadHandshakeResult(s, reply);
             EXPECT_EQ(reply.uiLevel, 5u);
             EXPECT_TRUE(reply.properties.empty());
             EXPECT_EQ(reply.completePairs, 0u);
             return ok;
         }},
        {"property value of the initialize reply",
         ParseHex("00 00 00 00, 05 00 00 00, 01 00 00 00, 01 00 00 00 50 00"), wire::kMaxStringUnits,
         sizeof(proxy::WideChar),
         [](ByteStream& s) {
             proxy::HandshakeResult reply;
             const bool ok = proxy::ReadHandshakeResult(s, reply);
             EXPECT_EQ(reply.properties.size(), 1u);
             if (reply.properties.size() == 1) {
                 EXPECT_EQ(reply.properties[0].name, W("P"));
                 EXPECT_TRUE(reply.properties[0].value.empty());
             }
             EXPECT_EQ(reply.completePairs, 0u);
             return ok;
         }},
        {"resource folder of the initialize call", ParseHex("01 00 00 00, 2A 00 00 00"), wire::kMaxStringUnits,
         sizeof(proxy::WideChar), [](ByteStream& s) { return proxy::ReadUICall(s).has_value(); }},
    };
}

// Counts whose byte size wraps a 32-bit size_t are among them: 0x80000000
// code units are 2^32 bytes, and for every target one more element than
// 2^32 / its size.
std::vector<std::uint32_t> EvilCounts(const EvilTarget& target) {
    const std::uint64_t wrapping = (std::uint64_t{1} << 32) / target.elementSize + 1;
    std::vector<std::uint32_t> counts{0xFFFFFFFFu, 0x80000000u, 0x80000001u, target.bound + 1};
    if (wrapping <= 0xFFFFFFFFu) counts.push_back(static_cast<std::uint32_t>(wrapping));
    return counts;
}

TEST(EvilCount, EveryDecoderRefusesItBeforeAllocating) {
    const Bytes trailing(64, 0x41);
    for (const EvilTarget& target : EvilTargets()) {
        SCOPED_TRACE(target.name);
        for (std::uint32_t count : EvilCounts(target)) {
            SCOPED_TRACE(testing::Message() << "count 0x" << std::hex << count);
            MemoryStream in(Concat({target.prefix, Int32Bytes(count), trailing}));
            testsupport::AllocationWatch watch;
            EXPECT_FALSE(target.decode(in));
            EXPECT_LT(watch.Largest(), 1024u * 1024u) << "allocated for the refused count";
            EXPECT_FALSE(in.Good());
            EXPECT_EQ(in.Remaining(), trailing.size()) << "read on after the refused count";
        }
    }
}

// A count at the bound is taken, but costs memory only as its contents come:
// four bytes announcing the largest text or list allocate next to nothing.
TEST(EvilCount, CountAtTheBoundCostsOnlyWhatArrives) {
    const std::size_t onePiece = std::size_t{wire::kTextPieceUnits} * sizeof(proxy::WideChar);
    {
        MemoryStream in(Concat({Int32Bytes(wire::kMaxStringUnits), ParseHex("41 00 42 00")}));
        WideText text;
        testsupport::AllocationWatch watch;
        EXPECT_FALSE(wire::Read(in, text));
        EXPECT_LE(watch.Largest(), 2 * onePiece) << "allocated ahead of the bytes";
        EXPECT_EQ(text.substr(0, 3), testsupport::Units({'A', 'B', 0}));
        EXPECT_EQ(in.Consumed(), 8u) << "the short read, not the count, failed the stream";
    }
    {
        MemoryStream in(Concat({Int32Bytes(wire::kMaxListCount), ParseHex("01 00 00 00 41 00")}));
        TextList list;
        std::size_t complete = 0;
        testsupport::AllocationWatch watch;
        EXPECT_FALSE(wire::Read(in, list, complete));
        EXPECT_LT(watch.Largest(), 64u * 1024u) << "allocated ahead of the elements";
        EXPECT_EQ(list, (TextList{W("A"), W("")}));
        EXPECT_EQ(complete, 1u);
        EXPECT_EQ(in.Consumed(), 10u);
    }
    {
        // The initialize reply of a hostile program: a million pairs announced, none sent.
        MemoryStream in(Concat({ParseHex("00 00 00 00, 05 00 00 00"), Int32Bytes(wire::kMaxListCount)}));
        proxy::HandshakeResult reply;
        testsupport::AllocationWatch watch;
        EXPECT_FALSE(proxy::ReadHandshakeResult(in, reply));
        EXPECT_LT(watch.Largest(), 64u * 1024u) << "allocated ahead of the pairs";
        EXPECT_EQ(reply.completePairs, 0u);
    }
    {
        // Honest contents of several pieces still arrive whole.
        const WideText sent(wire::kTextPieceUnits * 2 + 5, u'x');
        MemoryStream out;
        ASSERT_TRUE(wire::Write(out, sent) && out.Flush());
        MemoryStream in(out.Sent(), {7, 70001, 131000});
        WideText text;
        ASSERT_TRUE(wire::Read(in, text));
        EXPECT_EQ(sent, text);
    }
}

}  // namespace
