/*
 * Pins the byte layout of each kind of value in both directions, then what is left in the target
 * and the stream when a read or a write fails. Most tests walk a table: a function returns rows of
 * a name and callbacks, mostly with input bytes, and the test runs each row under a trace of its
 * name. Decoding is repeated for each layout PieceLayouts gives, so a result may not depend on
 * where the transport cuts the bytes. The failed-state test first breaks a stream by one of
 * several causes and then runs the whole list of operations on that same stream.
 */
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
using testsupport::MemoryStream;
using testsupport::FromHex;
using testsupport::PieceLayouts;
using testsupport::ToHex;
using testsupport::Units;
using testsupport::W;

using TextList = std::vector<WideText>;
using TextTable = std::vector<TextList>;
using Triple = std::tuple<WideText, WideText, std::uint8_t>;

// A Group declared as a structure, as the request replies are.
struct CostGroup {
    std::int32_t code = 0;
    WideText drive;
    std::int32_t cost = 0;
    std::int32_t temporary = 0;
    // The order in this tie is the order on the wire, so moving a member changes the bytes. The
    // deduced self lets one list serve both directions: writing a const group ties const
    // references, reading ties references the decoder can store through.
    static auto Members(auto& self) { return std::tie(self.code, self.drive, self.cost, self.temporary); }
    bool operator==(const CostGroup&) const = default;
};

// The value's type is hidden inside the two callbacks, so that numbers, texts, lists and groups
// can share one table.
struct Example {
    std::string name;
    Bytes bytes;
    std::function<bool(ByteStream&)> write;
    std::function<testing::AssertionResult(ByteStream&)> readBack;
};

// Makes both directions from one value, so the bytes written and the value expected back cannot
// drift apart. The callbacks run after this function has returned, which is why each one captures
// its own copy of the value.
template <typename T>
Example Encoding(std::string name, T value, std::string_view hex) {
    return {std::move(name), FromHex(hex), [value](ByteStream& stream) { return wire::Write(stream, value); },
            [value](ByteStream& stream) -> testing::AssertionResult {
                // Starts from the type's empty value. For rows such as false or the empty text the
                // comparison below would hold even if nothing were stored; the caller's check of
                // the consumed bytes shows that the decoder did read.
                T target{};
                if (!wire::Read(stream, target)) return testing::AssertionFailure() << "the decoder failed";
                if (!(target == value)) return testing::AssertionFailure() << "the decoded value differs";
                return testing::AssertionSuccess();
            }};
}

// Numbers go low byte first, texts and lists start with a four-byte count, and a group is its
// members in order with no count of its own. The list of A and the empty string is count 2, then
// count 1 with 41 00, then count 0: 4 + 6 + 4 = 14 bytes. A text's count is in code units, not
// characters, so U+1F600 announces 2.
std::vector<Example> Examples() {
    return {
        Encoding("Int32 5", std::int32_t{5}, "05 00 00 00"),
        Encoding("Int32 -1", std::int32_t{-1}, "FF FF FF FF"),
        Encoding("unsigned Int32 show-dialog type", std::uint32_t{0x0E000000}, "00 00 00 0E"),
        Encoding("empty WideString", WideText{}, "00 00 00 00"),
        Encoding("WideString AB", W("AB"), "02 00 00 00 41 00 42 00"),
        Encoding("WideString U+1F600 as two code units", Units({0xD83D, 0xDE00}), "02 00 00 00 3D D8 00 DE"),
        Encoding("WideString with a zero code unit inside", Units({'a', 0, 'b'}), "03 00 00 00 61 00 00 00 62 00"),
        Encoding("empty List", TextList{}, "00 00 00 00"),
        Encoding("List of A and the empty string", TextList{W("A"), W("")},
                 "02 00 00 00, 01 00 00 00 41 00, 00 00 00 00"),
        Encoding("List of List with an empty row", TextTable{{W("A")}, {}},
                 "02 00 00 00, 01 00 00 00, 01 00 00 00 41 00, 00 00 00 00"),
        Encoding("Group of Int32 7 and x", std::tuple<std::int32_t, WideText>{7, W("x")},
                 "07 00 00 00, 01 00 00 00 78 00"),
        Encoding("Group as a structure", CostGroup{0, W("C:"), 12, -3},
                 "00 00 00 00, 02 00 00 00 43 00 3A 00, 0C 00 00 00, FD FF FF FF"),
        Encoding("List of Group with a Byte member", std::vector<Triple>{{W("a"), W("b"), 1}, {W(""), W("c"), 0}},
                 "02 00 00 00, 01 00 00 00 61 00, 01 00 00 00 62 00, 01, 00 00 00 00, 01 00 00 00 63 00, 00"),
        Encoding("Byte true", true, "01"),
        Encoding("Byte false", false, "00"),
        Encoding("Int64 high 1 low 2", std::int64_t{0x0000000100000002}, "02 00 00 00 01 00 00 00"),
        Encoding("negative Int64", std::int64_t{-2}, "FE FF FF FF FF FF FF FF"),
        Encoding("call id 3 alone", wire::UICall::Shutdown, "03 00 00 00"),
    };
}

TEST(Codec, EncodesAndDecodesEveryExample) {
    for (const Example& example : Examples()) {
        SCOPED_TRACE(example.name);
        MemoryStream out;
        EXPECT_TRUE(example.write(out));
        // Compared as hex text so that a mismatch prints readable bytes.
        EXPECT_EQ(ToHex(out.Pending()), ToHex(example.bytes));
        EXPECT_TRUE(out.Flushes().empty()) << "the codec never flushes on its own";

        for (const auto& cuts : PieceLayouts(example.bytes.size())) {
            SCOPED_TRACE(testsupport::LayoutName(cuts));
            MemoryStream in(example.bytes, cuts);
            EXPECT_TRUE(example.readBack(in));
            // An equal value is not enough: a decoder that left bytes behind would shift every
            // value after this one.
            EXPECT_EQ(in.Consumed(), example.bytes.size());
            EXPECT_TRUE(in.Good());
        }
    }
}

TEST(Codec, ReadsOnlyItsOwnBytes) {
    // Whatever follows a value is the next value's: the decoder leaves it.
    MemoryStream in(FromHex("02 00 00 00 41 00 42 00, 07 00 00 00"));
    WideText text;
    ASSERT_TRUE(wire::Read(in, text));
    EXPECT_EQ(text, W("AB"));
    // The count and two code units take 8 of the 12 bytes, which leaves the Int32 7 untouched.
    EXPECT_EQ(in.Remaining(), 4u);
}

TEST(Codec, MovesCodeUnitsInOneOperation) {
    struct Case {
        std::size_t units;
        std::size_t transportCalls;  // for the write, and again for the read
    };
    // An empty text costs one call, for its count, because a transfer of zero bytes does not reach
    // the transport. Any other text here costs two, count and units. Moving the units one by one
    // would take 5001 calls for the last case.
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{5000, 2}}) {
        SCOPED_TRACE(c.units);
        const WideText text(c.units, proxy::WideChar{'z'});
        MemoryStream out;
        ASSERT_TRUE(wire::Write(out, text));
        EXPECT_EQ(out.TransportCalls(), c.transportCalls);

        // A new stream starts its call count at zero, so the read is measured apart from the
        // write.
        MemoryStream in(out.Pending());
        WideText back;
        ASSERT_TRUE(wire::Read(in, back));
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.TransportCalls(), c.transportCalls);
    }
}

// ---- short reads ------------------------------------------------------------

struct ShortRead {
    std::string name;
    Bytes input;
    // Runs the decoder on a fresh target, expects it to fail, checks what the target holds.
    std::function<void(ByteStream&)> decodeAndCheck;
};

// The rows fix what a failed decode leaves in its target. A number is stored whole or not at all.
// A text or list keeps what arrived, and the part that was begun but not finished is filled with
// zero units or empty elements.
std::vector<ShortRead> ShortReads() {
    return {
        {"string count cut after 2 bytes", FromHex("03 00"),
         [](ByteStream& s) {
             WideText text;
             EXPECT_FALSE(wire::Read(s, text));
             EXPECT_TRUE(text.empty());
         }},
        {"string count 3 with only 4 bytes", FromHex("03 00 00 00 41 00 42 00"),
         [](ByteStream& s) {
             WideText text;
             EXPECT_FALSE(wire::Read(s, text));
             // Count 3 needs 6 bytes and only 4 come: A and B are kept, and the third unit stays
             // zero.
             EXPECT_EQ(text, Units({'A', 'B', 0}));
         }},
        {"Int32 cut after 3 bytes keeps the target", FromHex("01 02 03"),
         [](ByteStream& s) {
             std::int32_t value = 0x5A5A5A5A;
             EXPECT_FALSE(wire::Read(s, value));
             EXPECT_EQ(value, 0x5A5A5A5A);
         }},
        {"Int64 cut after 7 bytes", FromHex("01 02 03 04 05 06 07"),
         [](ByteStream& s) {
             std::int64_t value = 0;
             EXPECT_FALSE(wire::Read(s, value));
             EXPECT_EQ(value, 0);
         }},
        {"empty input for a Byte", {},
         [](ByteStream& s) {
             std::uint8_t value = 0;
             EXPECT_FALSE(wire::Read(s, value));
             EXPECT_EQ(value, 0);
         }},
        {"list count cut", FromHex("02 00"),
         [](ByteStream& s) {
             TextList list;
             EXPECT_FALSE(wire::Read(s, list));
             EXPECT_TRUE(list.empty());
         }},
        {"list ends inside its second element", FromHex("03 00 00 00, 01 00 00 00 41 00, 02 00 00 00 42 00"),
         [](ByteStream& s) {
             TextList list;
             // A value no correct result could have, so the check below proves that the decoder
             // set it.
             std::size_t complete = 99;
             EXPECT_FALSE(wire::Read(s, list, complete));
             // Three elements are announced but the list holds two, because it grows as elements
             // are begun. The second text wanted 2 units and got one, so it ends in a zero and is
             // not counted as complete.
             EXPECT_EQ(list, (TextList{W("A"), Units({'B', 0})}));
             EXPECT_EQ(complete, 1u);
         }},
        {"list ends after its first element", FromHex("02 00 00 00, 00 00 00 00"),
         [](ByteStream& s) {
             TextList list;
             std::size_t complete = 99;
             EXPECT_FALSE(wire::Read(s, list, complete));
             EXPECT_EQ(list, (TextList{W(""), W("")}));
             // The second element was added before its count could be read, so it looks just like
             // the first, a genuine empty text. Only this number tells the two apart.
             EXPECT_EQ(complete, 1u);
         }},
        {"group ends inside its second member", FromHex("07 00 00 00, 01 00"),
         [](ByteStream& s) {
             std::tuple<std::int32_t, WideText, std::int32_t> group{};
             EXPECT_FALSE(wire::Read(s, group));
             // Members before the break keep their values, and the one after it was not reached
             // and stays 0.
             EXPECT_EQ(group, (std::tuple<std::int32_t, WideText, std::int32_t>{7, W(""), 0}));
         }},
        {"nested list ends inside its second row",
         FromHex("02 00 00 00, 01 00 00 00 01 00 00 00 78 00, 03 00 00 00 00 00 00 00"),
         [](ByteStream& s) {
             TextTable table;
             EXPECT_FALSE(wire::Read(s, table));
             // The second row announces 3 texts. Its remaining four bytes are one complete empty
             // text, and the second empty one was only begun.
             EXPECT_EQ(table, (TextTable{{W("x")}, {W(""), W("")}}));
         }},
    };
}

TEST(Codec, ShortReadFailsAndKeepsWhatArrived) {
    for (const ShortRead& c : ShortReads()) {
        SCOPED_TRACE(c.name);
        for (const auto& cuts : PieceLayouts(c.input.size())) {
            SCOPED_TRACE(testsupport::LayoutName(cuts));
            MemoryStream in(c.input, cuts);
            c.decodeAndCheck(in);
            EXPECT_FALSE(in.Good());
        }
    }
}

// ---- broken writes ----------------------------------------------------------

TEST(Codec, WriterStopsAtTheFirstFailedWrite) {
    // Encodes to 30 bytes: the row count, then 4 + 8 + 4 for the first row and 4 + 6 for the
    // second. The limits below therefore run from 0 to 29 and break the write in counts as well as
    // in code units.
    const TextTable value{{W("AB"), W("")}, {W("C")}};
    MemoryStream whole;
    ASSERT_TRUE(wire::Write(whole, value));
    const Bytes full = whole.Pending();

    // Stops short of the full size, since at that limit the whole value would fit and the write
    // would succeed.
    for (std::size_t limit = 0; limit < full.size(); ++limit) {
        SCOPED_TRACE(limit);
        MemoryStream out;
        out.BreakWritesAfter(limit);
        EXPECT_FALSE(wire::Write(out, value));
        EXPECT_FALSE(out.Good());
        const Bytes& written = out.Pending();
        // At most, not exactly: a write that does not fit may be dropped whole instead of being
        // cut at the limit.
        ASSERT_LE(written.size(), limit);
        EXPECT_TRUE(std::equal(written.begin(), written.end(), full.begin())) << ToHex(written);
        EXPECT_FALSE(out.Flush());
        // A flush after the failure must not send the part already written, or the peer would take
        // half a value for the start of a whole one.
        EXPECT_TRUE(out.Sent().empty());
    }
}

// ---- the failed state ---------------------------------------------------------

struct Operation {
    std::string name;
    // Runs the operation and checks that it touched nothing; returns its result.
    std::function<bool(ByteStream&)> run;
};

// Each read starts from a recognisable target and checks that it is unchanged, so a decoder that
// clears its target before looking at the stream is caught. The zero-byte operations belong here
// too: they succeed on a good stream but must report failure on a failed one.
std::vector<Operation> EveryOperation() {
    return {
        {"write Int32", [](ByteStream& s) { return wire::Write(s, std::int32_t{1}); }},
        {"write Int64", [](ByteStream& s) { return wire::Write(s, std::int64_t{1}); }},
        {"write Byte", [](ByteStream& s) { return wire::Write(s, true); }},
        {"write WideString", [](ByteStream& s) { return wire::Write(s, W("AB")); }},
        {"write empty WideString", [](ByteStream& s) { return wire::Write(s, WideText{}); }},
        {"write List", [](ByteStream& s) { return wire::Write(s, TextList{W("A")}); }},
        {"write Group", [](ByteStream& s) { return wire::Write(s, CostGroup{}); }},
        {"write 0 bytes", [](ByteStream& s) { return s.Write("", 0); }},
        {"write 4 bytes", [](ByteStream& s) { return s.Write("abcd", 4); }},
        {"flush", [](ByteStream& s) { return s.Flush(); }},
        {"read Int32",
         [](ByteStream& s) {
             std::int32_t value = 0x5A5A5A5A;
             const bool ok = wire::Read(s, value);
             EXPECT_EQ(value, 0x5A5A5A5A);
             return ok;
         }},
        {"read Byte",
         [](ByteStream& s) {
             std::uint8_t value = 0x5A;
             const bool ok = wire::Read(s, value);
             EXPECT_EQ(value, 0x5A);
             return ok;
         }},
        {"read WideString",
         [](ByteStream& s) {
             WideText text = W("keep");
             const bool ok = wire::Read(s, text);
             EXPECT_EQ(text, W("keep"));
             return ok;
         }},
        {"read List",
         [](ByteStream& s) {
             TextList list{W("keep")};
             std::size_t complete = 7;
             const bool ok = wire::Read(s, list, complete);
             EXPECT_EQ(list, TextList{W("keep")});
             // The list keeps its old element, but the number of complete ones is reset. A caller
             // that goes by this number will not take old contents for newly read ones.
             EXPECT_EQ(complete, 0u);
             return ok;
         }},
        {"read Group",
         [](ByteStream& s) {
             CostGroup group{1, W("D:"), 2, 3};
             const bool ok = wire::Read(s, group);
             EXPECT_EQ(group, (CostGroup{1, W("D:"), 2, 3}));
             return ok;
         }},
        {"read 0 bytes", [](ByteStream& s) { return s.Read(nullptr, 0); }},
        {"read 4 bytes",
         [](ByteStream& s) {
             char buffer[4] = {'k', 'e', 'e', 'p'};
             const bool ok = s.Read(buffer, 4);
             EXPECT_EQ(std::string(buffer, 4), "keep");
             return ok;
         }},
    };
}

struct FailureCause {
    std::string name;
    Bytes input;
    // Takes the MemoryStream itself, since BreakWritesAfter and Fail are called on it and not
    // through ByteStream.
    std::function<void(MemoryStream&)> cause;
};

std::vector<FailureCause> FailureCauses() {
    // Enough input for a read to succeed if the stream wrongly went on: as a text it is count 5
    // with 10 of the 16 bytes that follow. A failure must then come from the stream's state and
    // not from missing bytes.
    const Bytes plenty = FromHex("05 00 00 00 01 00 00 00 41 00 00 00 00 00 01 00 00 00 42 00");
    return {
        {"short read", FromHex("05 00"),
         [](MemoryStream& s) {
             std::int32_t value = 0;
             EXPECT_FALSE(wire::Read(s, value));
         }},
        {"refused count", testsupport::Concat({FromHex("FF FF FF FF"), plenty}),
         [](MemoryStream& s) {
             WideText text;
             EXPECT_FALSE(wire::Read(s, text));
         }},
        {"broken write", plenty,
         [](MemoryStream& s) {
             // Room for two bytes is too little for the four of an Int32, so the next write fails.
             s.BreakWritesAfter(2);
             EXPECT_FALSE(wire::Write(s, std::int32_t{9}));
         }},
        {"end reported by the transport", plenty, [](MemoryStream& s) { s.Fail(); }},
    };
}

TEST(Codec, AfterAFailureNoByteMoves) {
    for (const FailureCause& cause : FailureCauses()) {
        SCOPED_TRACE(cause.name);
        MemoryStream stream(cause.input);
        ASSERT_TRUE(wire::Write(stream, std::int32_t{0x11}));  // something pending that must never be sent
        cause.cause(stream);
        ASSERT_FALSE(stream.Good());

        // Taken after the cause, because the failing operation itself may have consumed bytes or
        // reached the transport. Only what happens from here on must be nothing.
        const std::size_t consumed = stream.Consumed();
        const Bytes pending = stream.Pending();
        const std::size_t calls = stream.TransportCalls();
        // The operations share one stream, so one that wrongly revived it would also show in those
        // after it.
        for (const Operation& operation : EveryOperation()) {
            SCOPED_TRACE(operation.name);
            EXPECT_FALSE(operation.run(stream));
        }
        EXPECT_FALSE(stream.Good());
        EXPECT_EQ(stream.Consumed(), consumed);
        // The bytes written before the failure are still pending, neither sent nor dropped, even
        // though a flush was among the operations.
        EXPECT_EQ(ToHex(stream.Pending()), ToHex(pending));
        EXPECT_TRUE(stream.Sent().empty());
        EXPECT_TRUE(stream.Flushes().empty());
        EXPECT_EQ(stream.TransportCalls(), calls) << "the transport was reached after the failure";
    }
}

// The counterpart of the zero-byte rows in EveryOperation. A null buffer is accepted when nothing
// is to be read, which lets a caller pass the data pointer of an empty container.
TEST(Codec, GoodStreamPassesZeroByteOperationsWithoutTheTransport) {
    MemoryStream stream;
    EXPECT_TRUE(stream.Write("", 0));
    EXPECT_TRUE(stream.Read(nullptr, 0));
    EXPECT_EQ(stream.TransportCalls(), 0u);
    EXPECT_TRUE(stream.Good());
}

}  // namespace
