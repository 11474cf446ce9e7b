#pragma once
// What the installer's answer to the installation means for the run: its
// exit code, and what the user is told.

#include "base/WideText.h"
#include "host/Result.h"

#include <cstdint>
#include <optional>

namespace host {

// What the installer's result and the embedded UI's cancel make of the run.
struct InstallationOutcome {
    Result<ExitCode> exit;                  // 0 or 3010, or the failure and why
    std::optional<proxy::WideText> notice;  // told on the console and in the log although the run goes on
};

// A cancel the embedded UI answered: where ("PROGRESS message 1"), and
// whether it answered a question (a message with buttons) or a report.
struct CancelAnswer {
    proxy::WideText where;
    bool toQuestion = false;
};

// Keeps, of the cancels answered in a run, the one the installer acts on: the
// first question answered Cancel (the action that asked gives up), else the
// first report answered Cancel. An installer may ignore a cancel on a report
// (Wine's does) and stop only at a later question, so that question outranks
// an earlier report.
void KeepCancel(std::optional<CancelAnswer>& kept, CancelAnswer answered);

// installerResult: MsiDoActionW's answer to INSTALL. cancel: the cancel
// KeepCancel kept, when the UI answered one. A cancel is reported only when
// the installer really stopped.
InstallationOutcome JudgeInstallation(std::uint32_t installerResult, const std::optional<CancelAnswer>& cancel);

}  // namespace host
