#pragma once
// A row's MessageFilter of the MsiEmbeddedUI table: INSTALLLOGMODE bits, bit
// n selecting the messages of kind n << 24, and how a log writes it and the
// message types it selects.

#include "base/WideText.h"

#include <cstdint>
#include <optional>

namespace package {

// A null filter selects every message; a message whose kind has no bit in
// the filter (unknown kinds included) is not selected.
bool MessageFilterSelects(std::optional<std::uint32_t> filter, std::uint32_t messageType);

// How a log writes a message type ("0x08000000") and a filter ("null (every message)" or its bits).
proxy::WideText MessageTypeText(std::uint32_t messageType);
proxy::WideText FilterText(std::optional<std::uint32_t> filter);

}  // namespace package
