#pragma once
// The calls of the UI connection, both sides: the proxy writes a call and
// reads its reply; the UI program reads the call and writes the reply. Every
// call and every reply ends with one flush.

#include "base/WideText.h"
#include "protocol/ByteStream.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace wire {

// The call id is the position in this table, shared by both programs.
enum class UICall : std::uint32_t {
    StartupDone = 0,
    Initialize = 1,
    Message = 2,
    Shutdown = 3,
    // The message call with the record's texts, for a program that asked for
    // it with the property pair below in its handshake reply.
    MessageRecord = 4,
};

// The handshake property pair by which a program asks for MessageRecord calls.
inline constexpr char kMessageRecordsProperty[] = "EmbeddedUIMessageRecords";
inline constexpr char kMessageRecordsOn[] = "1";
// The handshake property pair by which a program asks the proxy to run
// standard actions before it serves requests: the names, in the order to run
// them, separated by ';'. An older proxy sets it as a plain property.
inline constexpr char kPrepareProperty[] = "EmbeddedUIPrepare";
inline constexpr char kPrepareSeparator = ';';

struct PropertyPair {
    proxy::WideText name;
    proxy::WideText value;
    static auto Members(auto& self) { return std::tie(self.name, self.value); }
    bool operator==(const PropertyPair&) const = default;
};
using PropertyList = std::vector<PropertyPair>;

// The reply to the initialize call.
struct HandshakeResult {
    std::uint32_t result = 0;
    std::uint32_t uiLevel = 0;
    PropertyList properties;
    // Not on the wire: how many leading pairs of properties arrived whole.
    // After a broken reply the list holds the pairs that arrived, the last
    // one perhaps partial.
    std::size_t completePairs = 0;
};

// Whether the reply asks for MessageRecord calls: a pair that arrived whole
// names the property with the value 1.
bool AsksForMessageRecords(const HandshakeResult& reply);

// The action names the reply asks to have run, in order: those of the last
// pair that arrived whole and names the property, empty names left out.
// Empty when no such pair asks for anything.
proxy::WideTextList AskedPreparation(const HandshakeResult& reply);
// The value of the pair that asks for names, in their order.
proxy::WideText PreparationAsk(const proxy::WideTextList& names);
// The parts of a preparation text (the ask, or the report) between its
// separators, empty ones included.
std::vector<proxy::WideTextView> PreparationParts(proxy::WideTextView text);

// ---- the proxy's side -----------------------------------------------------

// Writes the initialize call and flushes; a failure shows in the stream's state.
void WriteInitializeCall(ByteStream& stream, std::uint32_t installHandle, proxy::WideTextView resourceFolder,
                         std::uint32_t uiLevel, bool limitUiFlag) noexcept;

// Reads the reply into a HandshakeResult that holds its starting values. True
// when every member arrived; after a failure it holds what had arrived.
[[nodiscard]] bool ReadHandshakeResult(ByteStream& stream, HandshakeResult& reply) noexcept;

// Each writes its call, flushes and reads the Int32 reply: nullopt when the
// reply could not be read whole.
std::optional<std::int32_t> MessageCall(ByteStream& stream, std::uint32_t messageType,
                                        std::uint32_t recordHandle) noexcept;
// The message call with the record's texts: the formatted text and the fields
// go out cut to the codec's string bound, and the list to its list bound.
std::optional<std::int32_t> MessageRecordCall(ByteStream& stream, std::uint32_t messageType,
                                              std::uint32_t recordHandle, proxy::WideTextView formattedText,
                                              const proxy::WideTextList& fields) noexcept;
std::optional<std::int32_t> StartupDoneCall(ByteStream& stream) noexcept;
std::optional<std::int32_t> ShutdownCall(ByteStream& stream) noexcept;

// ---- the UI program's side ------------------------------------------------

// A call as the UI program receives it; members not carried by the call stay 0.
struct ReceivedUICall {
    UICall id = UICall::StartupDone;
    // initialize call
    std::uint32_t installHandle = 0;
    proxy::WideText resourceFolder;
    std::uint32_t uiLevel = 0;
    bool limitUiFlag = false;
    // message call and message-record call
    std::uint32_t messageType = 0;
    std::uint32_t recordHandle = 0;
    // message-record call only
    proxy::WideText formattedText;
    proxy::WideTextList fields;
};

// Reads one call. nullopt when the id or an argument could not be read, or the
// id is not in the table; an unknown id fails the stream, since without its
// layout nothing after it can be read.
std::optional<ReceivedUICall> ReadUICall(ByteStream& stream) noexcept;

// Replies; each flushes and returns whether the stream is still good.
bool WriteHandshakeResult(ByteStream& stream, const HandshakeResult& reply) noexcept;
bool WriteCallReply(ByteStream& stream, std::int32_t reply) noexcept;

}  // namespace wire
