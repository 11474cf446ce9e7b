#pragma once
// What the installer's messages meet on their way: counted, printed at basic
// level, the installer's own log lines written to the host's log, and passed
// to the embedded UI when its row's filter selects them.
// The installer reaches the route while an ExternalUIRegistration of it lives.

#include "host/EmbeddedUIModule.h"
#include "host/HostLog.h"
#include "host/InstallationOutcome.h"
#include "host/Result.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace host {

struct MessageRoute {
    explicit MessageRoute(HostLog& hostLog) : log(hostLog) {}
    HostLog& log;
    // The session the messages come from: a record's template is formatted in
    // it, so "[Time]" and properties read as the installer's own log has them.
    MSIHANDLE session = 0;
    EmbeddedUIModule* ui = nullptr;  // none when the package is installed without it
    std::optional<std::uint32_t> filter;
    bool printLines = false;
    std::map<UINT, std::pair<unsigned, unsigned>> counts;  // kind: (sent by the installer, passed to the UI)
    Result<void> handler;  // failed once the UI crashed in EmbeddedUIHandler; it receives nothing more
    std::optional<CancelAnswer> cancel;  // the cancel the installer acts on, of those the UI answered

    // "INFO 95 (95 to the UI), ACTIONSTART 12 (12 to the UI)", or "none".
    std::wstring CountsText() const;
};

// The installer's messages go to the route from construction to destruction.
// The external UI handler is cleared before anything it points into goes:
// closing the package sends one more message.
class ExternalUIRegistration {
public:
    explicit ExternalUIRegistration(MessageRoute& route);
    ~ExternalUIRegistration();
    ExternalUIRegistration(const ExternalUIRegistration&) = delete;
    ExternalUIRegistration& operator=(const ExternalUIRegistration&) = delete;
};

}  // namespace host
