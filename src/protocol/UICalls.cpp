#include "protocol/UICalls.h"

#include "protocol/Codec.h"

#include <algorithm>

namespace wire {

namespace {

// Ends a call whose id and arguments are already written. The flush result is dropped because the
// read decides: without a whole reply the caller gets nullopt.
std::optional<std::int32_t> FinishCall(ByteStream& stream) noexcept {
    (void)stream.Flush();
    std::int32_t reply = 0;
    if (!wire::Read(stream, reply)) return std::nullopt;
    return reply;
}

}  // namespace

bool AsksForMessageRecords(const HandshakeResult& reply) {
    const proxy::WideText name = proxy::Widen(kMessageRecordsProperty);
    const proxy::WideText on = proxy::Widen(kMessageRecordsOn);
    for (std::size_t i = 0; i < reply.completePairs && i < reply.properties.size(); ++i)
        if (reply.properties[i].name == name && reply.properties[i].value == on) return true;
    return false;
}

proxy::WideTextList AskedPreparation(const HandshakeResult& reply) {
    const proxy::WideText name = proxy::Widen(kPrepareProperty);
    const PropertyPair* asked = nullptr;
    for (std::size_t i = 0; i < reply.completePairs && i < reply.properties.size(); ++i)
        if (reply.properties[i].name == name) asked = &reply.properties[i];
    proxy::WideTextList names;
    if (!asked) return names;
    for (const proxy::WideTextView name : PreparationParts(asked->value))
        if (!name.empty()) names.emplace_back(name);
    return names;
}

std::vector<proxy::WideTextView> PreparationParts(proxy::WideTextView text) {
    std::vector<proxy::WideTextView> parts;
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = text.find(static_cast<proxy::WideChar>(kPrepareSeparator), begin);
        if (end == proxy::WideTextView::npos) end = text.size();
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

proxy::WideText PreparationAsk(const proxy::WideTextList& names) {
    proxy::WideText value;
    for (const proxy::WideText& name : names) {
        if (!value.empty()) value += static_cast<proxy::WideChar>(kPrepareSeparator);
        value += name;
    }
    return value;
}

void WriteInitializeCall(ByteStream& stream, std::uint32_t installHandle, proxy::WideTextView resourceFolder,
                         std::uint32_t uiLevel, bool limitUiFlag) noexcept {
    // Every field is written whatever the state: a failed stream ignores them.
    (void)wire::Write(stream, UICall::Initialize);
    (void)wire::Write(stream, installHandle);
    (void)wire::Write(stream, resourceFolder);
    (void)wire::Write(stream, uiLevel);
    (void)wire::Write(stream, limitUiFlag);
    (void)stream.Flush();
}

bool ReadHandshakeResult(ByteStream& stream, HandshakeResult& reply) noexcept {
    // Reading stops at the first failure, so later members keep their starting values.
    return wire::Read(stream, reply.result) && wire::Read(stream, reply.uiLevel) &&
           wire::Read(stream, reply.properties, reply.completePairs);
}

std::optional<std::int32_t> MessageCall(ByteStream& stream, std::uint32_t messageType,
                                        std::uint32_t recordHandle) noexcept {
    (void)wire::Write(stream, UICall::Message);
    (void)wire::Write(stream, messageType);
    (void)wire::Write(stream, recordHandle);
    return FinishCall(stream);
}

std::optional<std::int32_t> MessageRecordCall(ByteStream& stream, std::uint32_t messageType,
                                              std::uint32_t recordHandle, proxy::WideTextView formattedText,
                                              const proxy::WideTextList& fields) noexcept {
    const auto cut = [](proxy::WideTextView text) { return text.substr(0, wire::kMaxStringUnits); };
    const std::size_t count = std::min<std::size_t>(fields.size(), wire::kMaxListCount);
    (void)wire::Write(stream, UICall::MessageRecord);
    (void)wire::Write(stream, messageType);
    (void)wire::Write(stream, recordHandle);
    (void)wire::Write(stream, cut(formattedText));
    (void)wire::WriteCount(stream, count);
    for (std::size_t i = 0; i < count; ++i) (void)wire::Write(stream, cut(fields[i]));
    return FinishCall(stream);
}

std::optional<std::int32_t> StartupDoneCall(ByteStream& stream) noexcept {
    (void)wire::Write(stream, UICall::StartupDone);
    return FinishCall(stream);
}

std::optional<std::int32_t> ShutdownCall(ByteStream& stream) noexcept {
    (void)wire::Write(stream, UICall::Shutdown);
    return FinishCall(stream);
}

std::optional<ReceivedUICall> ReadUICall(ByteStream& stream) noexcept {
    std::uint32_t id = 0;
    if (!wire::Read(stream, id)) return std::nullopt;
    ReceivedUICall call;
    bool complete = true;
    // The enum's underlying type is fixed, so the cast is valid for every id read; 5, for example,
    // reaches default.
    switch (static_cast<UICall>(id)) {
    case UICall::StartupDone:
    case UICall::Shutdown:
        break;
    case UICall::Initialize:
        complete = wire::Read(stream, call.installHandle) && wire::Read(stream, call.resourceFolder) &&
                   wire::Read(stream, call.uiLevel) && wire::Read(stream, call.limitUiFlag);
        break;
    case UICall::Message:
        complete = wire::Read(stream, call.messageType) && wire::Read(stream, call.recordHandle);
        break;
    case UICall::MessageRecord:
        complete = wire::Read(stream, call.messageType) && wire::Read(stream, call.recordHandle) &&
                   wire::Read(stream, call.formattedText) && wire::Read(stream, call.fields);
        break;
    default:
        stream.Fail();
        return std::nullopt;
    }
    // A call cut short is dropped whole, so callers never see half-filled arguments.
    if (!complete) return std::nullopt;
    call.id = static_cast<UICall>(id);
    return call;
}

// The completePairs member is not sent; the reading end fills in its own.
bool WriteHandshakeResult(ByteStream& stream, const HandshakeResult& reply) noexcept {
    (void)(wire::Write(stream, reply.result) && wire::Write(stream, reply.uiLevel) &&
           wire::Write(stream, reply.properties));
    return stream.Flush();
}

bool WriteCallReply(ByteStream& stream, std::int32_t reply) noexcept {
    (void)wire::Write(stream, reply);
    return stream.Flush();
}

}  // namespace wire
