#pragma once
// Answers the UI program's requests one after the other until its stream
// ends, then closes the installer handles that the requests handed out.

#include "protocol/ByteStream.h"

#include <array>
#include <cstdint>

namespace proxy {

// What serving did, for the diagnostic log: kept only when asked for.
struct ServingSummary {
    // Requests by id; ids from kCountedIds on (no entry) share the last slot.
    static constexpr std::size_t kCountedIds = 32;
    std::array<std::uint32_t, kCountedIds + 1> byId{};
    std::uint32_t requests = 0;
    // Ids read that the table has no entry for; served nothing, serving went on.
    std::uint32_t withoutEntry = 0;
    // The stream failed inside a request (its arguments could not be read,
    // or its reply not sent), rather than between two requests.
    bool endedInsideRequest = false;
    std::int32_t lastId = 0;
};

// summary: null when nothing is to be counted.
void RequestServer(wire::ByteStream& stream, ServingSummary* summary = nullptr) noexcept;

}  // namespace proxy
