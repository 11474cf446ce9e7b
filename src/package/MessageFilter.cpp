#include "package/MessageFilter.h"

#include <cstdio>

namespace package {
namespace {

proxy::WideText Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return proxy::Widen(text);
}

}  // namespace

bool MessageFilterSelects(std::optional<std::uint32_t> filter, std::uint32_t messageType) {
    if (!filter) return true;
    const std::uint32_t kind = messageType >> 24;
    return kind < 32 && (*filter & (std::uint32_t{1} << kind)) != 0;
}

proxy::WideText MessageTypeText(std::uint32_t messageType) { return Hex(messageType); }

proxy::WideText FilterText(std::optional<std::uint32_t> filter) {
    return filter ? Hex(*filter) : proxy::Widen("null (every message)");
}

}  // namespace package
