#pragma once
// The request table: request id -> the routine that serves it. Built once, on
// first use, and never changed.

#include "protocol/ByteStream.h"

#include <cstdint>
#include <span>

namespace proxy {

using RequestEntry = void (*)(wire::ByteStream&) noexcept;

// One entry per request id, from 0.
std::span<const RequestEntry> RequestTable();

// Serves one request whose id has been read. An id without an entry reads
// nothing more and gets no reply; the caller reads the next id.
void DispatchRequest(wire::ByteStream& stream, std::int32_t id) noexcept;

}  // namespace proxy
