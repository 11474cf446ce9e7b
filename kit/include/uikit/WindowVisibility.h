#pragma once
// Whether a person can see this program's windows. A UI program started
// where nobody can (a service's window station, the services' session)
// declines at once with the level it was given, so that the installation
// goes on without it instead of waiting for an answer nobody can give.

#include "embeddedui/Outcome.h"

#include <string>

namespace uikit {

// Why no window of the program can be seen.
enum class Unseen : int {
    StationNotVisible = 1,  // the process's window station lacks WSF_VISIBLE (a service's station)
    ServicesSession = 2,    // session 0, which holds only services since Windows Vista
};

// What the decision is made of, as Windows reports it for the process.
struct WindowPlace {
    bool stationVisible = true;        // GetUserObjectInformation(UOI_FLAGS) of the process's station has WSF_VISIBLE
    unsigned long sessionId = 1;       // ProcessIdToSessionId of the process
    bool sessionZeroIsolated = true;   // Windows Vista or later: session 0 has no person's desktop
};

// The reason, with a line fit for a log.
struct UnseenReason {
    Unseen unseen = Unseen::StationNotVisible;
    std::wstring message;
};

// The decision over its inputs alone: success when a window can be seen.
embeddedui::Outcome<void, UnseenReason> CanShowWindows(const WindowPlace& place);

// The process's own place, read from Windows. Anything Windows does not
// answer counts as visible: a program is never silenced by a failed query.
WindowPlace CurrentWindowPlace();

// The decision for this process: CanShowWindows(CurrentWindowPlace()).
embeddedui::Outcome<void, UnseenReason> CanShowWindows();

}  // namespace uikit
