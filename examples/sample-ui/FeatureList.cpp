/*
 * Keeps the feature tree in step with the running installation. Loading builds the tree first,
 * because the later answers are stored by a feature's index in it. A state or cost request that
 * fails leaves the feature's earlier value standing.
 */
#include "FeatureList.h"

#include <windows.h>

namespace wizard {

void FeatureList::Load(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database) {
    auto rows = requests.SelectRows(database, L"Feature", Columns(), {L"Display"}, L"");
    // A failed query gives an empty list, not an error.
    Build(rows ? *rows : std::vector<uikit::Row>{});
    for (std::size_t i = 0; i < All().size(); ++i) {
        if (auto valid = requests.GetFeatureValidStates(install, All()[i].id); valid && valid->status == 0)
            SetValidStates(i, valid->mask);
    }
    Refresh(requests, install);
}

void FeatureList::Refresh(uikit::RequestClient& requests, uikit::InstallHandle install) {
    for (std::size_t i = 0; i < All().size(); ++i) Refresh(requests, install, i);
}

void FeatureList::Refresh(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index) {
    const std::wstring& id = All()[index].id;
    if (auto state = requests.GetFeatureState(install, id); state && state->status == 0)
        SetState(index, state->installed, state->action);
    if (auto cost = requests.GetFeatureCost(install, id, uikit::CostTree::SelfOnly)) SetCost(index, *cost);
}

std::uint32_t FeatureList::Toggle(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index) {
    auto answer = requests.SetFeatureState(install, All().at(index).id, ToggleTarget(index));
    if (!answer) return static_cast<std::uint32_t>(ERROR_FUNCTION_FAILED);
    // Read again even when the installer answered with an error code, so the tree shows the
    // installer's states and not the one asked for.
    for (std::size_t moved : MovedBy(index)) Refresh(requests, install, moved);
    return *answer;
}

}  // namespace wizard
