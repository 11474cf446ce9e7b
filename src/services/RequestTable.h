#pragma once
// The request table: request id -> the routine that serves it. Built once, on
// first use, and never changed.

#include "protocol/ByteStream.h"

#include <array>
#include <cstdint>

namespace proxy {

using RequestEntry = void (*)(ByteStream&) noexcept;
inline constexpr std::int32_t kRequestCount = 27;

const std::array<RequestEntry, kRequestCount>& RequestTable();

// Serves one request whose id has been read. An id without an entry reads
// nothing more and gets no reply; the caller reads the next id.
void ServeRequest(ByteStream& stream, std::int32_t id) noexcept;

}  // namespace proxy
