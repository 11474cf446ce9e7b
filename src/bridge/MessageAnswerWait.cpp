#include "bridge/MessageAnswerWait.h"

#include <msi.h>

namespace proxy {
namespace {

// INSTALLMESSAGE_PERFORMANCE, which mingw-w64's msi.h does not declare.
constexpr UINT kPerformanceMessage = 0x0F000000;

}  // namespace

bool AnswerWaitsForAPerson(UINT messageType) noexcept {
    if ((messageType & MB_TYPEMASK) != MB_OK) return true;
    switch (messageType & 0xFF000000u) {
    case INSTALLMESSAGE_ACTIONSTART:
    case INSTALLMESSAGE_ACTIONDATA:
    case INSTALLMESSAGE_PROGRESS:
    case INSTALLMESSAGE_INFO:
    case INSTALLMESSAGE_COMMONDATA:
    case INSTALLMESSAGE_INITIALIZE:
    case INSTALLMESSAGE_TERMINATE:
    case kPerformanceMessage:
    case INSTALLMESSAGE_INSTALLSTART:
    case INSTALLMESSAGE_INSTALLEND:
        return false;
    default:
        return true;
    }
}

}  // namespace proxy
