// Feeds arbitrary bytes to what a UI program built on the kit reads: the
// calls a hostile installer could send on the UI pipe, read one after the
// other as the kit's session reads them, and the replies a hostile request
// server could send, each read in its request's reply shape from the
// request contract, as the kit's typed client reads it. The first byte
// chooses the side; on the request side each reply is preceded by the byte
// that picks the request it answers.
//
// What must hold: no crash or sanitizer report, nothing allocated ahead of
// what arrived (the malloc limit), a call's texts within the codec's bounds,
// and after the first failure nothing more is read.

#include "protocol/Codec.h"
#include "protocol/MemoryStream.h"
#include "protocol/RequestContract.h"
#include "protocol/UICalls.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

using testsupport::Bytes;
using testsupport::MemoryStream;

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadCalls(MemoryStream& in) {
    for (;;) {
        const std::optional<wire::ReceivedUICall> call = wire::ReadUICall(in);
        Check(call.has_value() == in.Good());
        if (!call) break;
        Check(call->formattedText.size() <= wire::kMaxStringUnits);
        Check(call->fields.size() <= wire::kMaxListCount);
    }
}

template <std::size_t Id>
bool ReadReply(MemoryStream& in) {
    wire::contract::ReplyCarrier<wire::contract::RequestAt<Id>, proxy::WideText> reply{};
    return wire::Read(in, reply);
}

// One reader per request id, from the contract.
template <std::size_t... Ids>
constexpr std::array<bool (*)(MemoryStream&), sizeof...(Ids)> ReplyReaders(std::index_sequence<Ids...>) {
    return {&ReadReply<Ids>...};
}
constexpr auto kReaders = ReplyReaders(std::make_index_sequence<wire::contract::kRequestCount>());

void ReadReplies(MemoryStream& in) {
    for (;;) {
        std::uint8_t id = 0;
        if (!wire::Read(in, id)) break;
        const bool good = kReaders[id % kReaders.size()](in);
        Check(good == in.Good());
        if (!good) break;
    }
    const std::size_t consumed = in.Consumed();
    std::int32_t probe = 0;
    Check(!wire::Read(in, probe) && in.Consumed() == consumed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    MemoryStream in(Bytes(data + 1, data + size));
    if (data[0] & 1)
        ReadReplies(in);
    else
        ReadCalls(in);
    return 0;
}
