/*
 * Fills the feature tree by requests to the running installation and sends the user's switches
 * back to it. Load and Assume each rebuild the tree from the Feature table and set costed_, which
 * decides the path of later calls: when it is true a switch is a request and the states are read
 * back, when it is false the tree changes its own states. After Set the tree is stale until
 * Refresh has run. Indices are positions in All() and hold until the next Load or Assume.
 */
#include "FeatureList.h"

#include "InstalledProduct.h"
#include "Text.h"

#include <windows.h>

#include <map>

namespace wizard {

std::vector<std::vector<std::wstring>> FeatureList::ReadRows(uikit::RequestClient& requests,
                                                             uikit::DatabaseHandle database) {
    // A failed query reads like an empty table and leaves a tree without features.
    auto rows = requests.SelectRows(database, L"Feature", Columns(), {L"Display"}, L"");
    return rows ? *rows : std::vector<uikit::Row>{};
}

void FeatureList::Load(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database) {
    costed_ = true;
    Build(ReadRows(requests, database));
    for (std::size_t i = 0; i < All().size(); ++i) {
        if (auto valid = requests.GetFeatureValidStates(install, All()[i].id); valid && valid->status == 0)
            SetValidStates(i, valid->mask);
    }
    // The order matters: KeepAsInitial takes the states Refresh has just read as the ones before
    // any click, and ReadSizes needs the installed states to know which features can free space.
    Refresh(requests, install);
    KeepAsInitial();
    ReadSizes(requests, install, database);
}

void FeatureList::ReadSizes(uikit::RequestClient& requests, uikit::InstallHandle install,
                            uikit::DatabaseHandle database) {
    std::map<std::wstring, std::size_t> byId;
    for (std::size_t i = 0; i < All().size(); ++i) byId.emplace(All()[i].id, i);
    std::vector<std::vector<std::wstring>> components(All().size());
    // Rows of features that Build left out find no index and are passed over.
    if (auto rows = requests.SelectRows(database, L"FeatureComponents", {L"Feature_", L"Component_"}, {}, L""))
        for (const uikit::Row& row : *rows)
            if (const auto feature = row.size() == 2 ? byId.find(row[0]) : byId.end(); feature != byId.end())
                components[feature->second].push_back(row[1]);
    // What a component takes in a state, on every drive it touches: the installer's answers for that state,
    // whatever the feature's state now, so that a feature not chosen shows what choosing it would take.
    const auto cost = [&](const std::wstring& component, uikit::InstallState state) -> std::optional<std::int64_t> {
        // Costs are counted in units of 512 bytes: 2048 units make 1048576 bytes. One failed
        // answer makes the whole cost unknown, rather than a sum that is too small.
        std::int64_t units = 0;
        for (std::int32_t drive = 0; drive < 26; ++drive) {
            auto answer = requests.EnumComponentCosts(install, component, drive, state);
            if (!answer) return std::nullopt;
            if (answer->status == ERROR_NO_MORE_ITEMS) break;
            if (answer->status != 0) return std::nullopt;
            units += answer->units;
        }
        return units * 512;
    };
    for (std::size_t i = 0; i < All().size(); ++i) {
        // Only what is there can be freed.
        std::optional<std::int64_t> needed = 0, freed = IsInstalled(i) ? std::optional<std::int64_t>(0) : std::nullopt;
        for (const std::wstring& component : components[i]) {
            const auto local = cost(component, uikit::InstallState::Local);
            // Once one component's cost is unknown, the feature's total stays unknown. A feature
            // without components keeps 0.
            needed = needed && local ? std::optional(*needed + *local) : std::nullopt;
            // Spares the second round of requests for a feature that is not installed or whose
            // total is already unknown.
            if (!freed) continue;
            const auto absent = cost(component, uikit::InstallState::Absent);
            freed = absent ? std::optional(*freed + *absent) : std::nullopt;
        }
        SetSizes(i, needed, freed);
    }
}

void FeatureList::Assume(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database,
                         const std::wstring& productCode, bool productInstalled) {
    costed_ = false;
    Build(ReadRows(requests, database));
    std::map<std::wstring, std::size_t> byId;
    for (std::size_t i = 0; i < All().size(); ++i) byId.emplace(All()[i].id, i);
    // The Condition table's row whose condition is true sets its feature's level, as costing does.
    if (auto conditions = requests.SelectRows(database, L"Condition", {L"Feature_", L"Level", L"Condition"}, {}, L""))
        for (const uikit::Row& row : *conditions) {
            const auto feature = row.size() == 3 ? byId.find(row[0]) : byId.end();
            if (feature == byId.end()) continue;
            // Of several true rows for one feature, the last one read wins. A condition that is
            // false or cannot be evaluated leaves the level as it was. A level of 0 set here keeps
            // the feature in the tree but unselected.
            if (auto met = requests.EvaluateCondition(install, row[2]); met && *met == uikit::Condition::True)
                SetLevel(feature->second, Number(row[1]));
        }
    // Must come before AssumeStates, which derives an installed product's states from these.
    if (productInstalled)
        for (std::size_t i = 0; i < All().size(); ++i) SetInstalled(i, RegisteredFeatureState(productCode, All()[i].id));
    const auto installLevel = requests.GetProperty(install, L"INSTALLLEVEL");
    const std::int64_t level = installLevel ? Number(*installLevel) : 0;
    // A missing, zero or negative INSTALLLEVEL counts as 1.
    AssumeStates(productInstalled, level > 0 ? level : 1);
}

void FeatureList::Refresh(uikit::RequestClient& requests, uikit::InstallHandle install) {
    if (!costed_) return;
    for (std::size_t i = 0; i < All().size(); ++i) Refresh(requests, install, i);
}

void FeatureList::Refresh(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index) {
    const std::wstring& id = All()[index].id;
    // A failed answer leaves the state last known.
    if (auto state = requests.GetFeatureState(install, id); state && state->status == 0)
        SetState(index, state->installed, state->action);
}

void FeatureList::Set(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index,
                      uikit::InstallState state) {
    (void)requests.SetFeatureState(install, All()[index].id, state);
}

std::uint32_t FeatureList::Toggle(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index) {
    if (!costed_) {
        Switch(index);
        return 0;
    }
    // The target is worked out from the state before the change. The features it can move are read
    // again even when the installer refuses, so the tree follows what the installer holds, and the
    // installer's code goes back to the caller.
    auto answer = requests.SetFeatureState(install, All().at(index).id, ToggleTarget(index));
    if (!answer) return static_cast<std::uint32_t>(ERROR_FUNCTION_FAILED);
    for (std::size_t moved : MovedBy(index)) Refresh(requests, install, moved);
    return *answer;
}

void FeatureList::Revert(uikit::RequestClient& requests, uikit::InstallHandle install) {
    if (!costed_) {
        RevertSwitches();
        return;
    }
    // The features the user did not switch were never touched.
    for (std::size_t i = 0; i < All().size(); ++i) {
        if (!Switched(i)) continue;
        const uikit::InstallState initial = All()[i].initial;
        const bool present = initial == uikit::InstallState::Local || initial == uikit::InstallState::Source;
        Set(requests, install, i, present ? initial : uikit::InstallState::Absent);
    }
    Refresh(requests, install);
}

void FeatureList::SwitchAllOff(uikit::RequestClient& requests, uikit::InstallHandle install) {
    for (std::size_t i = 0; i < All().size(); ++i) {
        // WillInstall is asked afresh for each feature: in the tree a switch also turns off
        // everything below, and switching one of those again would turn it back on.
        if (!WillInstall(i)) continue;
        if (costed_) Set(requests, install, i, uikit::InstallState::Absent);
        else Switch(i);
    }
    Refresh(requests, install);
}

std::vector<std::wstring> FeatureList::Migrate(uikit::RequestClient& requests, uikit::InstallHandle install,
                                               const std::vector<std::wstring>& olderProducts) {
    std::vector<std::wstring> migrated;
    if (!costed_) return migrated;
    for (std::size_t i = 0; i < All().size(); ++i) {
        for (const std::wstring& product : olderProducts) {
            const uikit::InstallState older = RegisteredFeatureState(product, All()[i].id);
            const bool present = older == uikit::InstallState::Local || older == uikit::InstallState::Source;
            if (!present && older != uikit::InstallState::Absent) continue;  // not a feature of that product
            // The states are not read again until the loop is done, so each feature is compared
            // with the installation's own choice, not with what an earlier Set moved.
            if (present != WillInstall(i)) {
                Set(requests, install, i, older);
                migrated.push_back(All()[i].id + (present ? L" installed" : L" absent"));
            }
            break;
        }
    }
    Refresh(requests, install);
    return migrated;
}

}  // namespace wizard
