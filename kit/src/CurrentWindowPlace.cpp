#include "uikit/WindowVisibility.h"

#include <windows.h>

#include <versionhelpers.h>

namespace uikit {

WindowPlace CurrentWindowPlace() {
    WindowPlace place;
    USEROBJECTFLAGS flags{};
    DWORD needed = 0;
    // The station handle belongs to the process and is not closed.
    if (HWINSTA station = GetProcessWindowStation();
        station && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof(flags), &needed))
        place.stationVisible = (flags.dwFlags & WSF_VISIBLE) != 0;
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session)) place.sessionId = session;
    // Before Vista session 0 is the console's, where a person sits.
    place.sessionZeroIsolated = IsWindowsVistaOrGreater();
    return place;
}

embeddedui::Outcome<void, UnseenReason> CanShowWindows() { return CanShowWindows(CurrentWindowPlace()); }

}  // namespace uikit
