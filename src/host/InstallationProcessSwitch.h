#pragma once
// The switch that makes EmbeddedUIHost.exe the installation's process. Only
// the host's client writes it, as the first word of the command line it
// starts that process with, followed by the user's own words; it is no
// user's option and the usage does not show it. It hands over what the
// installation's process cannot find by itself:
//   /installation-process-of-client:pid=N;process=H;log=H;clock=T
// N is the client's process id (the installation's CLIENTPROCESSID), H
// values of handles the process inherited (the client's process, the /l log
// or 0 without one), T the tick count from which the log's stamps count.

#include "host/Result.h"

#include <cstdint>

namespace host {

struct InstallationProcessHandoff {
    std::uint32_t clientProcessId = 0;
    std::uint64_t clientProcess = 0;  // an inherited handle of the client's process
    std::uint64_t logFile = 0;        // an inherited handle of the /l log; 0: no log
    std::uint64_t logClock = 0;       // the log's clock: the tick count of the client's start
};

proxy::WideText InstallationProcessSwitch(const InstallationProcessHandoff& handoff);

// Whether the word is meant as the switch, well-formed or not.
bool IsInstallationProcessSwitch(proxy::WideTextView word);

// The handoff, or why the word is not a whole switch (1639): the process
// then installs nothing.
Result<InstallationProcessHandoff> ReadInstallationProcessSwitch(proxy::WideTextView word);

}  // namespace host
