#include "bridge/Preparation.h"

#include "common/DiagnosticLog.h"
#include "database/MsiTableReader.h"
#include "protocol/PreparationReport.h"
#include "services/StateServices.h"

#include <msiquery.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace proxy {
namespace {

bool Named(WideTextView name, const char* action) { return name == Widen(action); }

bool PropertySet(MSIHANDLE install, const char* name) { return !GetProperty(install, Widen(name)).empty(); }

// Why the effect of action is already in the installation, or nullopt when it
// is not known to be. What tells (measured with Wine 8's installer, and as the
// installer's reference describes these properties):
// - Costing: CostInitialize sets the status property CostingComplete to 0 and
//   CostFinalize sets it to 1; before either it is unset. A host that costs
//   before the UI leaves it at 1. Running costing again is not harmless:
//   under Wine 8 a second CostInitialize makes every cost unreadable again
//   (MsiEnumComponentCosts answers 1626) until CostFinalize, and a second
//   FileCost counts each file twice (a component's cost doubles).
// - FindRelatedProducts sets the properties that the Upgrade table names in
//   ActionProperty; one that holds a value shows its search done. When it
//   found nothing it leaves no trace, and a second search finds the same.
// - CCPSearch sets CCP_Success when its search succeeded.
// - AppSearch and MigrateFeatureStates leave nothing that tells them apart
//   from a package's own values: only this preparation's own record of what
//   it ran (the same name asked twice) skips them, as it does every action.
std::optional<const wchar_t*> AlreadyThere(MSIHANDLE install, WideTextView action) {
    if (Named(action, "CostInitialize") && PropertySet(install, "CostingComplete"))
        return L"CostingComplete is set: costing has begun";
    if ((Named(action, "FileCost") || Named(action, "CostFinalize")) &&
        GetProperty(install, Widen("CostingComplete")) == Widen("1"))
        return L"CostingComplete is 1: costing is finished";
    if (Named(action, "CCPSearch") && PropertySet(install, "CCP_Success"))
        return L"CCP_Success is set: the search succeeded";
    if (Named(action, "FindRelatedProducts")) {
        const MsiTableReader reader = MsiTableReader::OnInstallation(install);
        const WideText column = Widen("ActionProperty");
        const TableRows upgrades = reader.ReadTable(Widen("Upgrade"), std::vector<WideText>{column});
        for (const auto& row : upgrades.rows)
            if (const WideText& property = upgrades.Cell(row, column);
                !property.empty() && !GetProperty(install, property).empty())
                return L"a property of the Upgrade table's ActionProperty column is set: related products were found";
    }
    return std::nullopt;
}

}  // namespace

void Prepare(MSIHANDLE install, const WideTextList& asked) noexcept {
    if (asked.empty()) return;
    try {
        std::vector<wire::PreparedEntry> report;
        std::vector<WideText> ran;
        for (const WideText& name : asked) {
            wire::PreparedEntry entry{name};
            if (!wire::IsPreparationAction(name)) {
                entry.outcome = wire::PreparedEntry::Outcome::Refused;
                LogEvent(L"prepare: ", name, L" refused: only actions that change nothing on the system may be asked "
                                             L"for; never run");
            } else if (std::find(ran.begin(), ran.end(), name) != ran.end()) {
                entry.outcome = wire::PreparedEntry::Outcome::Skipped;
                LogEvent(L"prepare: ", name, L" skipped: this preparation has already run it");
            } else if (const std::optional<const wchar_t*> why = AlreadyThere(install, name)) {
                entry.outcome = wire::PreparedEntry::Outcome::Skipped;
                LogEvent(L"prepare: ", name, L" skipped: ", *why);
            } else {
                const ULONGLONG start = GetTickCount64();
                entry.result = MsiDoActionW(install, name.c_str());
                ran.push_back(name);
                LogEvent(L"prepare: ", name, L" ran, MsiDoActionW answered ", entry.result, L", ",
                         GetTickCount64() - start, L" ms");
            }
            report.push_back(std::move(entry));
        }
        const WideText text = wire::PreparationReportText(report);
        const UINT set = MsiSetPropertyW(install, Widen(wire::kPreparedProperty).c_str(), text.c_str());
        if (set == ERROR_SUCCESS)
            LogEvent(L"prepare: ", asked.size(), L" actions asked for; the report in ", Widen(wire::kPreparedProperty),
                     L": ", text);
        else
            LogEvent(L"prepare: the report cannot be set in ", Widen(wire::kPreparedProperty), L" (installer error ", set,
                     L")");
    } catch (...) {
        // Out of memory: what ran stays run, and the program reads no report.
        LogEvent(L"prepare: stopped by a failure to allocate; no report is set");
    }
}

}  // namespace proxy
