/*
 * Classifies a message type by its top byte, the kind, and its low four bits, the buttons.
 * RouteMessage asks about the kind before the UI sees the message, and about a cancel once the UI
 * has answered.
 */
#include "host/MessageKinds.h"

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

}  // namespace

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
    // Type 0x01000001 leaves 1 under the mask, so IDCANCEL counts here; type 0x01000000 leaves 0
    // and the same answer falls to AsksToCancel.
    return answer == kIdCancel && (messageType & kButtonsMask) != 0;
}

// Unlike the basic UI's kinds, these include Info and leave out ActionStart, InstallStart and
// InstallEnd.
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

}  // namespace host
