/*
 * Sorts messages by two parts of their 32-bit type: the top byte holds the kind, the low four bits
 * the buttons. The filter test turns the kind into a bit position, while the console and log tests
 * list kinds by name. The two cancel tests split the same answer by whether the message had
 * buttons, so at most one of them holds for a message.
 */
#include "host/MessageFilter.h"

#include <cstdio>

namespace host {
namespace {

// INSTALLMESSAGE kinds, in the top byte of a message type.
enum Kind : std::uint32_t {
    FatalExit = 0x00,
    Error = 0x01,
    Warning = 0x02,
    User = 0x03,
    Info = 0x04,
    OutOfDiskSpace = 0x07,
    ActionStart = 0x08,
    InstallStart = 0x1A,
    InstallEnd = 0x1B,
};

constexpr long long kIdCancel = 2;
constexpr std::uint32_t kButtonsMask = 0xF;  // MB_OK (0) is the message without a choice

proxy::WideText Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return proxy::Widen(text);
}

}  // namespace

bool MessageFilterSelects(std::optional<std::uint32_t> filter, std::uint32_t messageType) {
    if (!filter) return true;
    const std::uint32_t kind = messageType >> 24;
    // The bound comes first because shifting a 32-bit value by 32 or more is undefined. Type
    // 0x08000000 is kind 8 and needs bit 0x00000100 in the filter.
    return kind < 32 && (*filter & (std::uint32_t{1} << kind)) != 0;
}

bool ShownByBasicUI(std::uint32_t messageType) {
    switch (messageType >> 24) {
    case FatalExit:
    case Error:
    case Warning:
    case User:
    case OutOfDiskSpace:
    case ActionStart:
    case InstallStart:
    case InstallEnd: return true;
    default: return false;
    }
}

bool AsksToCancel(std::uint32_t messageType, long long answer) {
    return answer == kIdCancel && (messageType & kButtonsMask) == 0;
}

bool CancelsAQuestion(std::uint32_t messageType, long long answer) {
    return answer == kIdCancel && (messageType & kButtonsMask) != 0;
}

bool WrittenToInstallerLog(std::uint32_t messageType) {
    switch (messageType >> 24) {
    case FatalExit:
    case Error:
    case Warning:
    case User:
    case Info:
    case OutOfDiskSpace: return true;
    default: return false;
    }
}

proxy::WideText MessageTypeText(std::uint32_t messageType) { return Hex(messageType); }

proxy::WideText FilterText(std::optional<std::uint32_t> filter) {
    // A filter of 0 is not null: it prints as 0x00000000 and selects no message.
    return filter ? Hex(*filter) : proxy::Widen("null (every message)");
}

}  // namespace host
