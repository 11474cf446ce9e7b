/*
 * Reads one request id at a time and dispatches it, until an id cannot be read; the tally is
 * touched only when a summary was passed.
 */
#include "bridge/RequestServer.h"

#include "protocol/Codec.h"
#include "services/RequestTable.h"
#include "services/SessionHandles.h"

#include <cstdint>

namespace proxy {
namespace {

void Count(ServingSummary& summary, std::int32_t id) noexcept {
    ++summary.requests;
    summary.lastId = id;
    const auto slot = static_cast<std::uint32_t>(id);
    // The unsigned cast sends negative ids to the last slot too: -1 becomes 4294967295, which is
    // not below 32, so index 32 is counted.
    ++summary.byId[slot < ServingSummary::kCountedIds ? slot : ServingSummary::kCountedIds];
    if (id < 0 || static_cast<std::size_t>(id) >= RequestTable().size()) ++summary.withoutEntry;
}

}  // namespace

void RequestServer(wire::ByteStream& stream, ServingSummary* summary) noexcept {
    for (;;) {
        std::int32_t id = 0;
        if (!wire::Read(stream, id)) break;
        if (summary) Count(*summary, id);
        DispatchRequest(stream, id);
        if (summary && !stream.Good()) summary->endedInsideRequest = true;
    }
    // Nothing can use them once serving has ended.
    CloseSessionHandles();
}

}  // namespace proxy
