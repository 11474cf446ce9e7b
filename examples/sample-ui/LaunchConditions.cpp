/*
 * Turns table rows into conditions in the order given, ignoring cells past the second, and lets
 * only a True result pass.
 */
#include "LaunchConditions.h"

namespace wizard {

std::vector<LaunchCondition> ReadLaunchConditionRows(const std::vector<std::vector<std::wstring>>& rows) {
    std::vector<LaunchCondition> conditions;
    for (const std::vector<std::wstring>& row : rows)
        if (row.size() >= 2) conditions.push_back({row[0], row[1]});
    return conditions;
}

bool LetsInstall(uikit::Condition result) { return result == uikit::Condition::True; }

}  // namespace wizard
