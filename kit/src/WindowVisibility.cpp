#include "uikit/WindowVisibility.h"

namespace uikit {

embeddedui::Outcome<void, UnseenReason> CanShowWindows(const WindowPlace& place) {
    if (!place.stationVisible)
        return UnseenReason{Unseen::StationNotVisible,
                            L"the process's window station is not visible: nobody can see a window"};
    if (place.sessionId == 0 && place.sessionZeroIsolated)
        return UnseenReason{Unseen::ServicesSession,
                            L"the process runs in session 0, where only services run: nobody can see a window"};
    return {};
}

}  // namespace uikit
