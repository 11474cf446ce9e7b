#include "host/InstallationOutcome.h"

#include <utility>

namespace host {
namespace {

using proxy::DecimalText;
using proxy::Widen;

// Plain numbers, so no Windows header is needed here.
constexpr std::uint32_t kSuccess = 0;
constexpr std::uint32_t kUserExit = 1602;
constexpr std::uint32_t kRebootRequired = 3010;

}  // namespace

void KeepCancel(std::optional<CancelAnswer>& kept, CancelAnswer answered) {
    if (!kept || (answered.toQuestion && !kept->toQuestion)) kept = std::move(answered);
}

InstallationOutcome JudgeInstallation(std::uint32_t installerResult, const std::optional<CancelAnswer>& cancel) {
    const std::optional<proxy::WideText> cancelRequest =
        cancel ? std::optional(cancel->where + (cancel->toQuestion ? Widen(" (Cancel, the answer to a question)")
                                                                   : proxy::WideText()))
               : std::nullopt;
    const proxy::WideText result = DecimalText(installerResult);
    if (installerResult == kSuccess || installerResult == kRebootRequired) {
        const ExitCode code = installerResult == kSuccess ? ExitCode::Success : ExitCode::RebootRequired;
        if (!cancelRequest) return {code, std::nullopt};
        // Never report a cancel that did not happen: the result is what the installer did.
        return {code, Widen("the embedded UI cancelled at ") + *cancelRequest +
                          Widen(", but the installer did not stop (result ") + result + Widen(")")};
    }
    if (installerResult == kUserExit) {
        if (cancelRequest)
            return {HostFailure{ExitCode::UserExit, Widen("the embedded UI cancelled at ") + *cancelRequest +
                                                        Widen("; the installer stopped")},
                    std::nullopt};
        return {HostFailure{ExitCode::UserExit, Widen("the installation was cancelled (the installer answered 1602)")},
                std::nullopt};
    }
    proxy::WideText reason = Widen("the installation failed (the installer answered ") + result + Widen(")");
    if (cancelRequest) reason += Widen(" after the embedded UI cancelled at ") + *cancelRequest;
    return {HostFailure{ExitCode::InstallFailure, std::move(reason)}, std::nullopt};
}

}  // namespace host
