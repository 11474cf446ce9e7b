#pragma once
// What the proxy runs of a program's preparation ask, and the report it leaves
// in a private property for the program to read with a property request:
// one entry per asked name, in the asked order, separated by ';', each
// "Name=Outcome", where Outcome is MsiDoActionW's answer in decimal (0:
// success), "skipped" (its effect was already there) or "refused" (a name
// outside the set below; never run).

#include "base/WideText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace wire {

// The private property that holds the report; unset when nothing was asked,
// or the proxy does not prepare.
inline constexpr char kPreparedProperty[] = "EmbeddedUIPrepared";

// The actions a program may ask for, in the order a UI sequence runs them
// before its first dialog: those that change nothing on the system.
inline constexpr std::array<std::string_view, 7> kPreparationActions = {
    "FindRelatedProducts", "AppSearch", "CCPSearch", "CostInitialize", "FileCost", "CostFinalize",
    "MigrateFeatureStates"};

// Whether name is one of kPreparationActions, exactly (action names are case-sensitive).
bool IsPreparationAction(proxy::WideTextView name);

struct PreparedEntry {
    enum class Outcome { Ran, Skipped, Refused };
    proxy::WideText name;
    Outcome outcome = Outcome::Ran;
    std::uint32_t result = 0;  // MsiDoActionW's answer when Ran
    bool operator==(const PreparedEntry&) const = default;
};

proxy::WideText PreparationReportText(const std::vector<PreparedEntry>& entries);
// The entries of a report; nullopt when text is not one (an entry without
// '=', an empty name, an outcome that is neither a 32-bit decimal nor a
// word above). The empty text is the empty report.
std::optional<std::vector<PreparedEntry>> ParsePreparationReport(proxy::WideTextView text);

}  // namespace wire
