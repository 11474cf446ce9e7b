#include "protocol/MessageAnswerWait.h"

namespace wire {
namespace {

// The kinds (the type's top byte) of the INSTALLMESSAGE values that report
// without asking; the installer's header is not needed here.
enum Report : std::uint32_t {
    kActionStart = 0x08, kActionData = 0x09, kProgress = 0x0A, kCommonData = 0x0B, kInitialize = 0x0C,
    kTerminate = 0x0D, kPerformance = 0x0F, kInstallStart = 0x1A, kInstallEnd = 0x1B, kInfo = 0x04,
};
// MB_TYPEMASK: the buttons; 0 is MB_OK.
constexpr std::uint32_t kButtonsMask = 0x0F;

}  // namespace

bool AnswerWaitsForAPerson(std::uint32_t messageType) noexcept {
    if ((messageType & kButtonsMask) != 0) return true;
    switch (messageType >> 24) {
    case kActionStart:
    case kActionData:
    case kProgress:
    case kInfo:
    case kCommonData:
    case kInitialize:
    case kTerminate:
    case kPerformance:
    case kInstallStart:
    case kInstallEnd:
        return false;
    default:
        return true;
    }
}

}  // namespace wire
