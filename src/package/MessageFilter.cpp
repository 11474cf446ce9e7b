#include "package/MessageFilter.h"

namespace package {

bool MessageFilterSelects(std::optional<std::uint32_t> filter, std::uint32_t messageType) {
    if (!filter) return true;
    const std::uint32_t kind = messageType >> 24;
    return kind < 32 && (*filter & (std::uint32_t{1} << kind)) != 0;
}

proxy::WideText MessageTypeText(std::uint32_t messageType) { return proxy::HexText(messageType); }

proxy::WideText FilterText(std::optional<std::uint32_t> filter) {
    return filter ? proxy::HexText(*filter) : proxy::Widen("null (every message)");
}

}  // namespace package
