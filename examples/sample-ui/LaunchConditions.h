#pragma once
// The package's launch conditions as the wizard judges them before any
// choice, as the installer's LaunchConditions action does: each row of the
// LaunchCondition table (cells Condition, Description) must evaluate true,
// and the first that does not stops the installation with its text. Plain
// C++ without Windows, so that it is also tested natively.

#include "uikit/RequestClient.h"

#include <optional>
#include <string>
#include <vector>

namespace wizard {

struct LaunchCondition {
    std::wstring condition, description;
};

// The table's rows; a row without both cells is left out.
std::vector<LaunchCondition> ReadLaunchConditionRows(const std::vector<std::vector<std::wstring>>& rows);

// Whether a condition that evaluated so lets the installation go on: only a
// true one does (a condition the installer cannot read stops it too).
bool LetsInstall(uikit::Condition result);

}  // namespace wizard
