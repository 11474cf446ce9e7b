#pragma once
// What the installer's answer to the installation means for the run: its
// exit code, and what the user is told.

#include "common/WideText.h"
#include "host/Result.h"

#include <cstdint>
#include <optional>

namespace host {

// What the installer's result and the embedded UI's cancel make of the run.
struct InstallationOutcome {
    Result<ExitCode> exit;                  // 0 or 3010, or the failure and why
    std::optional<proxy::WideText> notice;  // told on the console and in the log although the run goes on
};

// installerResult: MsiDoActionW's answer to INSTALL. cancelRequest: where the
// embedded UI asked to cancel ("PROGRESS message 1"), when it did. A cancel
// is reported only when the installer really stopped.
InstallationOutcome JudgeInstallation(std::uint32_t installerResult,
                                      const std::optional<proxy::WideText>& cancelRequest);

}  // namespace host
