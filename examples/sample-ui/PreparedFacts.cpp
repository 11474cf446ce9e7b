/*
 * Condenses the installer's report of prepared actions into a few flags and one log line. Each
 * flag needs all of its named actions to be in the report and done.
 */
#include "PreparedFacts.h"

#include <algorithm>
#include <initializer_list>

namespace wizard {

namespace {

using Outcome = uikit::PreparedAction::Outcome;

// Ran alone is not enough: the result must be 0 as well.
bool Done(const uikit::PreparedAction& action) {
    return action.outcome == Outcome::Skipped || (action.outcome == Outcome::Ran && action.result == 0);
}

// Whether each named action is in the report and done.
bool AllDone(const std::vector<uikit::PreparedAction>& report, std::initializer_list<const wchar_t*> names) {
    // The report's order does not matter, and one done entry is enough for a name listed twice.
    // With an empty report no name is found, so every flag stays false.
    return std::all_of(names.begin(), names.end(), [&](const wchar_t* name) {
        return std::any_of(report.begin(), report.end(),
                           [&](const uikit::PreparedAction& action) { return action.name == name && Done(action); });
    });
}

std::wstring OutcomeText(const uikit::PreparedAction& action) {
    switch (action.outcome) {
    case Outcome::Skipped: return L"skipped";
    case Outcome::Refused: return L"refused";
    // An action that ran shows its number, so success reads "Name=0".
    default: return std::to_wstring(action.result);
    }
}

}  // namespace

PreparedFacts ReadPreparedFacts(const std::vector<uikit::PreparedAction>& report) {
    PreparedFacts facts;
    facts.costed = AllDone(report, {L"CostInitialize", L"FileCost", L"CostFinalize"});
    facts.relatedFound = AllDone(report, {L"FindRelatedProducts"});
    facts.searched = AllDone(report, {L"AppSearch", L"CCPSearch"});
    facts.migrated = AllDone(report, {L"MigrateFeatureStates"});
    for (const uikit::PreparedAction& action : report)
        facts.text += (facts.text.empty() ? L"" : L" ") + action.name + L"=" + OutcomeText(action);
    if (facts.text.empty()) facts.text = L"nothing";
    return facts;
}

}  // namespace wizard
