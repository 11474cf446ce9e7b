/*
 * Runs both ends of the UI call protocol over memory streams and compares the exact little-endian
 * bytes. The proxy's side writes a call id with its fields, flushes once and then reads a reply;
 * the program's side reads that call and writes the reply. Often the sent bytes of one side become
 * the input of the other, so writer and reader are checked against each other as well as against
 * the hex tables. Many reads are repeated over different piece layouts, because a result must not
 * depend on how the bytes arrive. A short read or a refused write leaves the stream failed.
 */
#include "protocol/UICalls.h"

#include "protocol/Codec.h"
#include "protocol/MemoryStream.h"
#include "protocol/TestBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using wire::ByteStream;
using wire::HandshakeResult;
using wire::PropertyList;
using wire::UICall;
using proxy::WideText;
using testsupport::Bytes;
using testsupport::Concat;
using testsupport::MemoryStream;
using testsupport::FromHex;
using testsupport::PieceLayouts;
using testsupport::ToHex;
using testsupport::Units;
using testsupport::W;

// ---- the initialize reply -----------------------------------------------------

struct HandshakeCase {
    std::string name;
    std::string hex;
    // True only when the whole reply arrived; the stream's Good() must then agree.
    bool complete;
    // The fixed fields count only when all four bytes came. With 43 06 00 00, 05 00 the result is
    // 0x643, but the level stays 0 although two of its bytes were there.
    std::uint32_t result;
    std::uint32_t uiLevel;
    // Includes the pair that was being read when the input ended. The list grows pair by pair: two
    // pairs announced with the first one's value broken off gives one entry, not two.
    PropertyList properties;
    // How many leading pairs arrived whole. It can be smaller than the list, and it is what
    // separates a genuine empty pair from one that never came.
    std::size_t completePairs;
    // Input bytes left unread. Zero also fits the broken replies, since a read that runs out has
    // already taken the bytes that were there.
    std::size_t remaining = 0;
};

// Texts are a count of UTF-16 units followed by two bytes for each. A broken text keeps its
// announced length, with zeros where nothing arrived: count 3 followed by 31 00 gives '1', 0, 0,
// and count 2 followed by the single byte 42 gives 'B', 0.
std::vector<HandshakeCase> HandshakeCases() {
    return {
        {"no reply at all", "", false, 0, 0, {}, 0},
        {"cut inside result", "43 06", false, 0, 0, {}, 0},
        {"cut after result", "43 06 00 00, 05 00", false, 0x643, 0, {}, 0},
        {"cut inside the property count", "00 00 00 00, 05 00 00 00, 02 00", false, 0, 5, {}, 0},
        {"empty property list: 12 bytes", "00 00 00 00, 05 00 00 00, 00 00 00 00", true, 0, 5, {}, 0},
        {"one property AB = x", "00 00 00 00, 05 00 00 00, 01 00 00 00, 02 00 00 00 41 00 42 00, 01 00 00 00 78 00",
         true, 0, 5, {{W("AB"), W("x")}}, 1},
        {"full-width result and level", "FF FF FF FF, 03 00 00 00, 00 00 00 00", true, 0xFFFFFFFF, 3, {}, 0},
        {"two pairs announced, one sent",
         "00 00 00 00, 05 00 00 00, 02 00 00 00, 02 00 00 00 41 00 42 00, 01 00 00 00 78 00", false, 0, 5,
         {{W("AB"), W("x")}, {W(""), W("")}}, 1},
        {"value broke off", "01 00 00 00, 02 00 00 00, 02 00 00 00, 01 00 00 00 50 00, 03 00 00 00 31 00", false, 1,
         2, {{W("P"), Units({'1', 0, 0})}}, 0},
        {"name broke off after a whole pair",
         "00 00 00 00, 05 00 00 00, 02 00 00 00, 01 00 00 00 41 00, 00 00 00 00, 02 00 00 00 42", false, 0, 5,
         {{W("A"), W("")}, {Units({'B', 0}), W("")}}, 1},
        {"empty names and values are pairs like others",
         "00 00 00 00, 00 00 00 00, 02 00 00 00, 00 00 00 00, 00 00 00 00, 00 00 00 00, 00 00 00 00", true, 0, 0,
         {{W(""), W("")}, {W(""), W("")}}, 2},
        {"bytes after the reply stay unread", "00 00 00 00, 05 00 00 00, 00 00 00 00, 09 09", true, 0, 5, {}, 0, 2},
    };
}

TEST(InitializeReply, DecodesAsFarAsItArrived) {
    for (const HandshakeCase& c : HandshakeCases()) {
        SCOPED_TRACE(c.name);
        const Bytes input = FromHex(c.hex);
        // A field split between two pieces must decode the same as one that came whole, and a
        // truncated reply must break off at the same field whichever way it was cut.
        for (const auto& cuts : PieceLayouts(input.size())) {
            SCOPED_TRACE(testsupport::LayoutName(cuts));
            MemoryStream in(input, cuts);
            HandshakeResult reply;
            EXPECT_EQ(wire::ReadHandshakeResult(in, reply), c.complete);
            EXPECT_EQ(in.Good(), c.complete);
            EXPECT_EQ(reply.result, c.result);
            EXPECT_EQ(reply.uiLevel, c.uiLevel);
            EXPECT_EQ(reply.properties, c.properties);
            EXPECT_EQ(reply.completePairs, c.completePairs);
            // The reader must stop at the end of the reply: of the 14 bytes in the last case it
            // takes 12 and leaves 09 09 for whoever reads next.
            EXPECT_EQ(in.Remaining(), c.remaining);
        }
    }
}

TEST(InitializeReply, WrittenByTheProgramAsTheProxyReadsIt) {
    HandshakeResult sent;
    sent.result = 0;
    sent.uiLevel = 5;
    sent.properties = {{W("AB"), W("x")}};
    MemoryStream out;
    EXPECT_TRUE(wire::WriteHandshakeResult(out, sent));
    // One flush for the whole reply, so the other side is not handed a reply in several messages.
    ASSERT_EQ(out.Flushes().size(), 1u);
    EXPECT_EQ(ToHex(out.Sent()),
              ToHex(FromHex("00 00 00 00, 05 00 00 00, 01 00 00 00, 02 00 00 00 41 00 42 00, 01 00 00 00 78 00")));

    // Many pairs, a repeated name and texts beyond 7 bits survive the trip.
    sent.result = 1603;
    sent.uiLevel = 3;
    // The repeated name must remain two pairs in their order, not merge into one as in a map. The
    // surrogate pair D83D DE00 travels as two separate units, with no conversion between.
    sent.properties = {{W("A"), W("1")}, {W("A"), W("2")}, {Units({0xE9}), Units({0xD83D, 0xDE00})}, {W("E"), W("")}};
    MemoryStream trip;
    ASSERT_TRUE(wire::WriteHandshakeResult(trip, sent));
    MemoryStream in(trip.Sent());
    HandshakeResult received;
    EXPECT_TRUE(wire::ReadHandshakeResult(in, received));
    EXPECT_EQ(received.result, sent.result);
    EXPECT_EQ(received.uiLevel, sent.uiLevel);
    EXPECT_EQ(received.properties, sent.properties);
    // The sender never set completePairs here; the reader counts the pairs itself as they arrive.
    EXPECT_EQ(received.completePairs, sent.properties.size());
}

// ---- the initialize call --------------------------------------------------------

TEST(InitializeCall, Bytes) {
    struct Case {
        std::string name;
        std::uint32_t installHandle;
        WideText resourceFolder;
        std::uint32_t uiLevel;
        // Takes a single byte on the wire, unlike the four-byte numbers before it, so a call with
        // an empty folder is 17 bytes long.
        bool limitUi;
        std::string hex;
    };
    const std::vector<Case> cases{
        {"empty folder is the count alone, flag 0", 0x2A, W(""), 5, false,
         "01 00 00 00, 2A 00 00 00, 00 00 00 00, 05 00 00 00, 00"},
        {"folder text unchanged, flag 1", 0x11223344, W("C:\\ui\\"), 3, true,
         "01 00 00 00, 44 33 22 11, 06 00 00 00 43 00 3A 00 5C 00 75 00 69 00 5C 00, 03 00 00 00, 01"},
        {"all bits of handle and level", 0xFFFFFFFF, W("x"), 0x80000000, true,
         "01 00 00 00, FF FF FF FF, 01 00 00 00 78 00, 00 00 00 80, 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream out;
        wire::WriteInitializeCall(out, c.installHandle, c.resourceFolder, c.uiLevel, c.limitUi);
        EXPECT_TRUE(out.Good());
        ASSERT_EQ(out.Flushes().size(), 1u) << "one flush, after the last field";
        EXPECT_EQ(ToHex(out.Flushes()[0]), ToHex(FromHex(c.hex)));
        EXPECT_TRUE(out.Pending().empty());
        EXPECT_EQ(out.Consumed(), 0u) << "writing the call reads nothing";

        // The program reads back what was sent.
        MemoryStream in(out.Sent());
        // The same bytes go through the program's reader, so a field added or moved in the writer
        // alone shows up here as well as in the hex.
        const auto call = wire::ReadUICall(in);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->id, UICall::Initialize);
        EXPECT_EQ(call->installHandle, c.installHandle);
        EXPECT_EQ(call->resourceFolder, c.resourceFolder);
        EXPECT_EQ(call->uiLevel, c.uiLevel);
        EXPECT_EQ(call->limitUiFlag, c.limitUi);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// The write limit makes the connection fail partway through the call. Nothing may be flushed after
// that, or the program would receive the beginning of a call whose rest never comes.
TEST(InitializeCall, BrokenConnectionSendsNothingMore) {
    // Broken from the start, and broken inside the folder text.
    for (std::size_t limit : {std::size_t{0}, std::size_t{10}}) {
        SCOPED_TRACE(limit);
        // A complete reply lies ready, so the read below can fail only because of the earlier
        // write failure, not for lack of input.
        MemoryStream out(FromHex("00 00 00 00, 05 00 00 00, 00 00 00 00"));
        out.BreakWritesAfter(limit);
        wire::WriteInitializeCall(out, 1, W("C:\\folder"), 5, true);
        EXPECT_FALSE(out.Good());
        EXPECT_TRUE(out.Sent().empty());
        // The stream refuses a write that would pass the limit as a whole instead of filling up to
        // it, so fewer bytes than the limit may be pending.
        EXPECT_LE(out.Pending().size(), limit);
        // The reply is then not read either: the starting values stay.
        HandshakeResult reply;
        EXPECT_FALSE(wire::ReadHandshakeResult(out, reply));
        EXPECT_EQ(reply.uiLevel, 0u);
        // The failed state stops the read before it takes a byte, which is why the ready reply is
        // untouched.
        EXPECT_EQ(out.Consumed(), 0u);
    }
}

// ---- message, start-up-done and shutdown calls ---------------------------------

struct CallCase {
    std::string name;
    // Binds one call function to its arguments so that the tests below can treat all of them
    // alike. It gives the reply, or nullopt when none could be read.
    std::function<std::optional<std::int32_t>(ByteStream&)> call;
    std::string hex;
};

// A message is 12 bytes: the id 2, the type and the record handle. Start-up-done and shutdown are
// an id and nothing else. The handle 0xFEDCBA98 has its top bit set and must go out unchanged as
// 98 BA DC FE.
std::vector<CallCase> CallCases() {
    return {
        {"start-up message", [](ByteStream& s) { return wire::MessageCall(s, 0x0E000000, 0x1234); },
         "02 00 00 00, 00 00 00 0E, 34 12 00 00"},
        {"message with flag bits and no record", [](ByteStream& s) { return wire::MessageCall(s, 0x01000034, 0); },
         "02 00 00 00, 34 00 00 01, 00 00 00 00"},
        {"message with a high handle", [](ByteStream& s) { return wire::MessageCall(s, 0x0A000000, 0xFEDCBA98); },
         "02 00 00 00, 00 00 00 0A, 98 BA DC FE"},
        {"start-up-done", [](ByteStream& s) { return wire::StartupDoneCall(s); }, "00 00 00 00"},
        {"shutdown", [](ByteStream& s) { return wire::ShutdownCall(s); }, "03 00 00 00"},
    };
}

TEST(UICalls, BytesAndReplies) {
    struct Reply {
        std::string hex;
        // The reply is signed: FF FF FF FF is -1, a real answer that must stay distinct from
        // nullopt, which means that no whole reply came.
        std::optional<std::int32_t> value;
        std::size_t remaining = 0;
    };
    const std::vector<Reply> replies{
        {"02 00 00 00", 2},
        {"FF FF FF FF", -1},
        {"07 00 00 00, 99", 7, 1},
        {"", std::nullopt},
        {"02", std::nullopt},
        {"02 00 00", std::nullopt},
    };
    for (const CallCase& c : CallCases()) {
        SCOPED_TRACE(c.name);
        for (const Reply& reply : replies) {
            SCOPED_TRACE("reply " + reply.hex);
            const Bytes input = FromHex(reply.hex);
            for (const auto& cuts : PieceLayouts(input.size())) {
                SCOPED_TRACE(testsupport::LayoutName(cuts));
                // One stream plays both directions: its input is the reply prepared in advance,
                // and its flushes record the call.
                MemoryStream stream(input, cuts);
                EXPECT_EQ(c.call(stream), reply.value);
                // Holds for the missing and short replies too, since the call is sent in full
                // before the reply is waited for. ASSERT guards the index into Flushes() on the
                // next line.
                ASSERT_EQ(stream.Flushes().size(), 1u);
                EXPECT_EQ(ToHex(stream.Flushes()[0]), ToHex(FromHex(c.hex)));
                EXPECT_EQ(stream.Good(), reply.value.has_value());
                // Exactly four bytes belong to a reply; the 99 after 07 00 00 00 must be left
                // alone.
                EXPECT_EQ(stream.Remaining(), reply.remaining);
            }
        }
    }
}

TEST(UICalls, FailedConnectionWritesNothingAndGivesNoReply) {
    for (const CallCase& c : CallCases()) {
        SCOPED_TRACE(c.name);
        MemoryStream stream(FromHex("01 00 00 00"));
        // Fails the stream before the call begins. No write, flush or read may then reach the
        // transport, and the four reply bytes stay where they are.
        stream.Fail();
        EXPECT_EQ(c.call(stream), std::nullopt);
        EXPECT_EQ(stream.TransportCalls(), 0u);
        EXPECT_EQ(stream.Remaining(), 4u);
    }
}

TEST(UICalls, EachReplyBelongsToItsCall) {
    // Four replies queued back to back. If a call took more or fewer than its four bytes, every
    // later value would be shifted: the third call must get 2A, which is 42, and not part of a
    // neighbour.
    MemoryStream stream(FromHex("06 00 00 00, 00 00 00 00, 2A 00 00 00, 01 00 00 00"));
    EXPECT_EQ(wire::MessageCall(stream, 0x0E000000, 9), 6);
    EXPECT_EQ(wire::StartupDoneCall(stream), 0);
    EXPECT_EQ(wire::MessageCall(stream, 0x04000000, 10), 42);
    EXPECT_EQ(wire::ShutdownCall(stream), 1);
    ASSERT_EQ(stream.Flushes().size(), 4u);
    // Index 2 is the third call, the second message: type 0x04000000 and handle 10. Each call has
    // a flush of its own, with nothing carried over from the one before.
    EXPECT_EQ(ToHex(stream.Flushes()[2]), ToHex(FromHex("02 00 00 00, 00 00 00 04, 0A 00 00 00")));
    EXPECT_EQ(stream.Remaining(), 0u);
}

// ---- the program's side ----------------------------------------------------------

TEST(UIProgramSide, ReadsEveryCallThatTheProxyWrites) {
    // Replies for the three calls after the initialize call, four bytes each. Writing the
    // initialize call reads nothing, so one of the four zeros is left over.
    MemoryStream proxySide(FromHex("00 00 00 00, 00 00 00 00, 00 00 00 00, 00 00 00 00"));
    // The folder holds a zero unit in its middle. It must come through whole, because the count
    // gives the length and a zero does not end the text.
    wire::WriteInitializeCall(proxySide, 77, Units({'C', 0, 0xD83D, 0xDE00}), 5, false);
    (void)wire::MessageCall(proxySide, 0x0E000000, 0x55);
    (void)wire::StartupDoneCall(proxySide);
    (void)wire::ShutdownCall(proxySide);
    ASSERT_TRUE(proxySide.Good());

    // The four calls make 25 + 12 + 4 + 4 = 45 bytes, which gives 46 layouts: one whole, 44 splits
    // in two and one byte by byte. Some of the splits fall exactly between two calls.
    for (const auto& cuts : PieceLayouts(proxySide.Sent().size())) {
        SCOPED_TRACE(testsupport::LayoutName(cuts));
        MemoryStream program(proxySide.Sent(), cuts);
        const auto initialize = wire::ReadUICall(program);
        ASSERT_TRUE(initialize.has_value());
        EXPECT_EQ(initialize->id, UICall::Initialize);
        EXPECT_EQ(initialize->installHandle, 77u);
        EXPECT_EQ(initialize->resourceFolder, Units({'C', 0, 0xD83D, 0xDE00}));
        EXPECT_EQ(initialize->uiLevel, 5u);
        EXPECT_FALSE(initialize->limitUiFlag);

        const auto message = wire::ReadUICall(program);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->id, UICall::Message);
        EXPECT_EQ(message->messageType, 0x0E000000u);
        EXPECT_EQ(message->recordHandle, 0x55u);

        const auto startupDone = wire::ReadUICall(program);
        ASSERT_TRUE(startupDone.has_value());
        EXPECT_EQ(startupDone->id, UICall::StartupDone);
        const auto shutdown = wire::ReadUICall(program);
        ASSERT_TRUE(shutdown.has_value());
        EXPECT_EQ(shutdown->id, UICall::Shutdown);

        // The end of the input is reported as no call, so a program that reads calls in a loop has
        // a way to stop.
        EXPECT_EQ(wire::ReadUICall(program), std::nullopt) << "nothing more was sent";
    }
}

TEST(UIProgramSide, RefusesWhatItCannotRead) {
    struct Case {
        std::string name;
        std::string hex;
        std::size_t remaining;
    };
    // The fields that follow depend on the id, so after an unknown one the reader cannot tell
    // where the call ends and must leave the rest alone. Id 5 is one past the message-record
    // call's 4. In the cut cases the reader has used up all there was before it failed.
    const std::vector<Case> cases{
        {"id beyond the table", "05 00 00 00, 00 00 00 00", 4},
        {"id -1", "FF FF FF FF, 00 00 00 00", 4},
        {"id cut", "02 00", 0},
        {"message without its handle", "02 00 00 00, 00 00 00 0E, 01 00", 0},
        {"initialize cut inside the folder", "01 00 00 00, 2A 00 00 00, 02 00 00 00 43 00", 0},
        {"initialize without its flag", "01 00 00 00, 2A 00 00 00, 00 00 00 00, 05 00 00 00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream program(FromHex(c.hex));
        EXPECT_EQ(wire::ReadUICall(program), std::nullopt);
        EXPECT_FALSE(program.Good());
        EXPECT_EQ(program.Remaining(), c.remaining) << "nothing read after an unknown id";
    }
}

TEST(UIProgramSide, AnyNonZeroFlagByteMeansLimited) {
    for (std::uint8_t flag : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE(int{flag});
        // Sixteen fixed bytes, an initialize call with an empty folder, and then the flag under
        // test. The proxy writes only 0 or 1, but the reader takes 2 and FF as set too.
        MemoryStream program(Concat({FromHex("01 00 00 00, 00 00 00 00, 00 00 00 00, 05 00 00 00"), Bytes{flag}}));
        const auto call = wire::ReadUICall(program);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->limitUiFlag, flag != 0);
    }
}

TEST(UIProgramSide, ReplyIsOneInt32AndOneFlush) {
    MemoryStream program;
    EXPECT_TRUE(wire::WriteCallReply(program, -1));
    EXPECT_TRUE(wire::WriteCallReply(program, 2));
    ASSERT_EQ(program.Flushes().size(), 2u);
    EXPECT_EQ(ToHex(program.Flushes()[0]), "FF FF FF FF");
    EXPECT_EQ(ToHex(program.Flushes()[1]), "02 00 00 00");

    MemoryStream gone;
    // A limit of 0 refuses the first byte, as when the other side has already gone.
    gone.BreakWritesAfter(0);
    EXPECT_FALSE(wire::WriteCallReply(gone, 1));
    HandshakeResult reply;
    reply.properties = {{W("A"), W("B")}};
    // The stream already failed in the reply before, so this write is refused as well; the failure
    // lasts.
    EXPECT_FALSE(wire::WriteHandshakeResult(gone, reply));
    EXPECT_TRUE(gone.Sent().empty());
}

}  // namespace

// ---- the message-record call ---------------------------------------------------------

TEST(MessageRecordCall, BytesBothSidesAndReply) {
    // In order: id 4, type, record handle, the formatted text AB, the number of fields, then each
    // field as a text. The empty second field is only its zero count, so it still takes its place
    // in the list.
    const std::string call =
        "04 00 00 00, 00 00 00 08, 07 00 00 00, 02 00 00 00 41 00 42 00, 02 00 00 00, 01 00 00 00 78 00, 00 00 00 00";
    MemoryStream proxySide(FromHex("04 00 00 00"));
    EXPECT_EQ(wire::MessageRecordCall(proxySide, 0x08000000, 7, W("AB"), {W("x"), W("")}), 4);
    ASSERT_EQ(proxySide.Flushes().size(), 1u);
    EXPECT_EQ(ToHex(proxySide.Flushes()[0]), ToHex(FromHex(call)));

    // A copy of the call alone; the reply 04 00 00 00 was input to the proxy's side and is not
    // among the sent bytes.
    const Bytes sent = proxySide.Sent();
    for (const auto& cuts : PieceLayouts(sent.size())) {
        SCOPED_TRACE(testsupport::LayoutName(cuts));
        MemoryStream program(sent, cuts);
        const auto received = wire::ReadUICall(program);
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(received->id, UICall::MessageRecord);
        EXPECT_EQ(received->messageType, 0x08000000u);
        EXPECT_EQ(received->recordHandle, 7u);
        EXPECT_EQ(received->formattedText, W("AB"));
        EXPECT_EQ(received->fields, (std::vector<WideText>{W("x"), W("")}));
        EXPECT_EQ(program.Remaining(), 0u);
    }
}

TEST(MessageRecordCall, TextsAreCutToTheStringBound) {
    // Three units over the bound, used both as the formatted text and as a field, since each of
    // them is cut on its own.
    const WideText longText(wire::kMaxStringUnits + 3, u'k');
    MemoryStream proxySide(FromHex("00 00 00 00"));
    (void)wire::MessageRecordCall(proxySide, 0x04000000, 0, longText, {longText});
    MemoryStream program(proxySide.Sent());
    const auto received = wire::ReadUICall(program);
    // A text sent uncut would be refused by the reader and the whole message lost with it, so the
    // sender's cut and the reader's bound must stay the same.
    ASSERT_TRUE(received.has_value()) << "the receiver's bounds accept what the sender cut";
    EXPECT_EQ(received->formattedText.size(), wire::kMaxStringUnits);
    ASSERT_EQ(received->fields.size(), 1u);
    EXPECT_EQ(received->fields[0].size(), wire::kMaxStringUnits);
}

TEST(MessageRecordCall, CountsOverTheBoundsFailBeforeAnyAllocation) {
    // Each input ends with the oversized count and none of the announced data. The second one
    // passes an empty text first, so that the field count, 0x7FFFFFFF, is what gets refused.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"text count over the bound", "04 00 00 00, 00 00 00 04, 00 00 00 00, FF FF FF FF"},
        {"field count over the bound", "04 00 00 00, 00 00 00 04, 00 00 00 00, 00 00 00 00, FF FF FF 7F"},
    };
    for (const auto& [name, hex] : cases) {
        SCOPED_TRACE(name);
        MemoryStream program(FromHex(hex));
        EXPECT_EQ(wire::ReadUICall(program), std::nullopt);
        EXPECT_FALSE(program.Good());
        EXPECT_EQ(program.Remaining(), 0u);
    }
}

namespace {

// A reply whose first completePairs pairs arrived whole.
HandshakeResult ReplyWith(PropertyList properties, std::size_t completePairs) {
    HandshakeResult reply;
    reply.properties = std::move(properties);
    // May be set lower than the size of the list, to stand for a reply whose last pairs broke off.
    reply.completePairs = completePairs;
    return reply;
}

}  // namespace

TEST(MessageRecordCall, AskedForOnlyByAWholePairNamingItWithOne) {
    struct Case {
        std::string name;
        PropertyList properties;
        std::size_t completePairs;
        bool asks;
    };
    // Name and value must both match exactly, case included. The last case has the right pair in
    // the list but counts no whole pairs, so it must not be taken as an ask.
    const std::vector<Case> cases{
        {"no pairs", {}, 0, false},
        {"the pair", {{W("EmbeddedUIMessageRecords"), W("1")}}, 1, true},
        {"among others", {{W("A"), W("b")}, {W("EmbeddedUIMessageRecords"), W("1")}}, 2, true},
        {"value 0", {{W("EmbeddedUIMessageRecords"), W("0")}}, 1, false},
        {"other case", {{W("embeddeduimessagerecords"), W("1")}}, 1, false},
        {"pair that broke off", {{W("EmbeddedUIMessageRecords"), W("1")}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wire::AsksForMessageRecords(ReplyWith(c.properties, c.completePairs)), c.asks);
    }
}

// ---- the preparation's ask -------------------------------------------------------------

TEST(PreparationAsk, TheLastWholePairNamingItGivesTheNamesInOrder) {
    using proxy::WideTextList;
    struct Case {
        std::string name;
        PropertyList properties;
        std::size_t completePairs;
        // The names in the order the value gives them; empty when nothing was asked for.
        WideTextList asked;
    };
    // The value is split at semicolons and empty parts are dropped: ;FileCost;;Format; has five
    // parts, of which two remain. A later whole pair replaces the earlier one instead of adding to
    // it, so A and then B gives only B. If that later pair broke off, the earlier A still stands.
    const std::vector<Case> cases{
        {"no pairs", {}, 0, {}},
        {"the pair", {{W("EmbeddedUIPrepare"), W("AppSearch;CostFinalize")}}, 1, {W("AppSearch"), W("CostFinalize")}},
        {"empty names left out", {{W("EmbeddedUIPrepare"), W(";FileCost;;Format;")}}, 1, {W("FileCost"), W("Format")}},
        {"empty value", {{W("EmbeddedUIPrepare"), W("")}}, 1, {}},
        {"the later pair wins", {{W("EmbeddedUIPrepare"), W("A")}, {W("X"), W("y")}, {W("EmbeddedUIPrepare"), W("B")}},
         3, {W("B")}},
        {"other case", {{W("embeddeduiprepare"), W("A")}}, 1, {}},
        {"pair that broke off", {{W("EmbeddedUIPrepare"), W("A")}}, 0, {}},
        {"a later pair that broke off", {{W("EmbeddedUIPrepare"), W("A")}, {W("EmbeddedUIPrepare"), W("B")}}, 1,
         {W("A")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wire::AskedPreparation(ReplyWith(c.properties, c.completePairs)), c.asked);
    }
    // The kit's value of the pair is read back as it was made.
    const WideText made = wire::PreparationAsk({W("CCPSearch"), W("FileCost")});
    // Names are joined with a semicolon between them and none at the end.
    EXPECT_EQ(made, W("CCPSearch;FileCost"));
    EXPECT_EQ(wire::AskedPreparation(ReplyWith({{W("EmbeddedUIPrepare"), made}}, 1)),
              (WideTextList{W("CCPSearch"), W("FileCost")}));
}
