// Feeds arbitrary bytes to every decoder shape of both connections: the
// argument groups of the requests, the replies the UI program reads, the
// initialize reply and the calls of the UI connection. The first byte picks
// where the input is cut into two pieces.
//
// What must hold: no crash or sanitizer report; a decoder's result is the
// stream's state; a value decoded whole encodes back to exactly the bytes it
// consumed; after a failure nothing more is read.

#include "protocol/Codec.h"
#include "protocol/MemoryStream.h"
#include "protocol/UICalls.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using proxy::WideText;
using testsupport::Bytes;
using testsupport::MemoryStream;

using I32 = std::int32_t;
using WS = WideText;
using TextList = std::vector<WS>;
using Cuts = std::vector<std::size_t>;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsPrefix(const Bytes& encoded, const Bytes& input) {
    return encoded.size() <= input.size() && std::equal(encoded.begin(), encoded.end(), input.begin());
}

void CheckStopped(MemoryStream& in) {
    const std::size_t consumed = in.Consumed();
    std::int32_t probe = 0;
    Check(!wire::Read(in, probe));
    Check(in.Consumed() == consumed);
}

template <typename T>
void DecodeShape(const Bytes& input, const Cuts& cuts) {
    MemoryStream in(input, cuts);
    T value{};
    const bool ok = wire::Read(in, value);
    Check(ok == in.Good());
    if (!ok) {
        CheckStopped(in);
        return;
    }
    MemoryStream out;
    Check(wire::Write(out, value));
    Check(out.Pending().size() == in.Consumed() && IsPrefix(out.Pending(), input));
}

template <typename... Shapes>
void DecodeShapes(const Bytes& input, const Cuts& cuts) {
    (DecodeShape<Shapes>(input, cuts), ...);
}

void DecodeInitializeReply(const Bytes& input, const Cuts& cuts) {
    MemoryStream in(input, cuts);
    wire::HandshakeResult reply;
    const bool ok = wire::ReadHandshakeResult(in, reply);
    Check(ok == in.Good());
    Check(reply.completePairs <= reply.properties.size());
    if (!ok) {
        CheckStopped(in);
        return;
    }
    Check(reply.completePairs == reply.properties.size());
    MemoryStream out;
    Check(wire::WriteHandshakeResult(out, reply));
    Check(out.Sent().size() == in.Consumed() && IsPrefix(out.Sent(), input));
}

void DecodeUICall(const Bytes& input, const Cuts& cuts) {
    MemoryStream in(input, cuts);
    const auto call = wire::ReadUICall(in);
    Check(call.has_value() == in.Good());
    if (!call) {
        CheckStopped(in);
        return;
    }
    MemoryStream out(Bytes(4, 0));
    switch (call->id) {
    case wire::UICall::Initialize:
        wire::WriteInitializeCall(out, call->installHandle, call->resourceFolder, call->uiLevel, call->limitUiFlag);
        break;
    case wire::UICall::Message:
        (void)wire::MessageCall(out, call->messageType, call->recordHandle);
        break;
    case wire::UICall::MessageRecord:
        (void)wire::MessageRecordCall(out, call->messageType, call->recordHandle, call->formattedText, call->fields);
        break;
    case wire::UICall::StartupDone:
        (void)wire::StartupDoneCall(out);
        break;
    case wire::UICall::Shutdown:
        (void)wire::ShutdownCall(out);
        break;
    }
    Bytes sent = out.Sent();
    Check(sent.size() == in.Consumed());
    // The flag byte reads any non-zero value as true and writes it back as 1.
    if (call->id == wire::UICall::Initialize) {
        Check((sent.back() != 0) == (input[sent.size() - 1] != 0));
        sent.back() = input[sent.size() - 1];
    }
    Check(IsPrefix(sent, input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Bytes input(data + 1, data + size);
    const Cuts cuts = data[0] < input.size() ? Cuts{data[0]} : Cuts{};

    DecodeShapes<
        // request arguments
        std::tuple<TextList>, std::tuple<WS, I32>, std::tuple<I32, WS, WS>, std::tuple<I32, WS>,
        std::tuple<I32, WS, I32, I32>, std::tuple<I32, I32>, std::tuple<I32, WS, TextList, TextList, WS>,
        std::tuple<I32, WS, I32, WS>, std::tuple<I32, WS, WS, WS, WS>, std::tuple<I32, WS, std::uint8_t>,
        std::tuple<I32, WS, I32>, std::tuple<I32>,
        // replies of the request connection, as the UI program reads them
        WS, std::tuple<WS, WS>, std::tuple<I32, I32, I32>, std::tuple<I32, WS, I32, I32>, std::vector<TextList>,
        std::vector<std::tuple<WS, WS, std::uint8_t>>, std::int64_t>(input, cuts);
    DecodeInitializeReply(input, cuts);
    DecodeUICall(input, cuts);
    return 0;
}
