/*
 * Writes the client's handoff as one command-line word and reads it back. Writer and reader share
 * the field names and their order (pid, process, log, clock), so a change on one side needs the
 * same change on the other. Reading works on a view that shrinks: a field that parses removes
 * itself and its separator from the front, and the first that does not match ends the parse with a
 * refusal.
 */
#include "host/InstallationProcessSwitch.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace host {
namespace {

using proxy::WideText;
using proxy::WideTextView;
using proxy::Widen;

constexpr std::string_view kName = "/installation-process-of-client";

WideText Decimal(std::uint64_t value) { return Widen(std::to_string(value)); }

// "name=digits" at the front of rest, then the separator (none after the last
// field); the value, or nothing when the field is not there whole.
std::optional<std::uint64_t> Field(WideTextView& rest, std::string_view name, bool last) {
    // The '=' is part of the prefix, so a longer name that merely begins with this one does not
    // match.
    const WideText prefix = Widen(name) + proxy::WideChar(u'=');
    if (rest.substr(0, prefix.size()) != prefix) return std::nullopt;
    rest.remove_prefix(prefix.size());
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9'; ++digits) {
        const unsigned digit = static_cast<unsigned>(rest[digits] - u'0');
        // Tested before multiplying, so the value cannot wrap: after 1844674407370955161 a digit 5
        // still fits, giving the largest 64-bit value, and a 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (digits == 0) return std::nullopt;
    rest.remove_prefix(digits);
    // The last field must end the word, so trailing characters refuse it.
    if (last) return rest.empty() ? std::optional(value) : std::nullopt;
    if (rest.empty() || rest.front() != u';') return std::nullopt;
    rest.remove_prefix(1);
    return value;
}

}  // namespace

WideText InstallationProcessSwitch(const InstallationProcessHandoff& handoff) {
    return Widen(kName) + Widen(":pid=") + Decimal(handoff.clientProcessId) + Widen(";process=") +
           Decimal(handoff.clientProcess) + Widen(";log=") + Decimal(handoff.logFile) + Widen(";clock=") +
           Decimal(handoff.logClock);
}

bool IsInstallationProcessSwitch(WideTextView word) { return word.substr(0, kName.size()) == Widen(kName); }

Result<InstallationProcessHandoff> ReadInstallationProcessSwitch(WideTextView word) {
    const auto refused = [](const char* what) {
        return HostFailure{ExitCode::BadCommandLine,
                           Widen(kName) +
                               Widen(" is the host's own switch, for the installation's process that its "
                                     "client starts; ") +
                               Widen(what)};
    };
    if (!IsInstallationProcessSwitch(word)) return refused("it is not there");
    WideTextView rest = word.substr(kName.size());
    if (rest.empty() || rest.front() != u':') return refused("it lacks the client's process and handles");
    rest.remove_prefix(1);
    const std::optional<std::uint64_t> pid = Field(rest, "pid", false);
    // A field is read only when the one before it was, so an empty clock stands for a failure
    // anywhere in the chain.
    const std::optional<std::uint64_t> process = pid ? Field(rest, "process", false) : std::nullopt;
    const std::optional<std::uint64_t> log = process ? Field(rest, "log", false) : std::nullopt;
    const std::optional<std::uint64_t> clock = log ? Field(rest, "clock", true) : std::nullopt;
    if (!clock) return refused("it is not of the form :pid=N;process=H;log=H;clock=T");
    // Checked before the cast to 32 bits below, which would turn 4294967297 into 1. A log of 0
    // passes, since it means no log.
    if (*pid == 0 || *pid > std::numeric_limits<std::uint32_t>::max())
        return refused("the client's process id is not one");
    if (*process == 0) return refused("it names no handle of the client's process");
    return InstallationProcessHandoff{static_cast<std::uint32_t>(*pid), *process, *log, *clock};
}

}  // namespace host
