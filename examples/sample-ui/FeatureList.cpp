#include "FeatureList.h"

#include "Text.h"

#include <windows.h>

#include <map>

namespace wizard {

using uikit::InstallState;

void FeatureList::Load(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database) {
    features_.clear();
    auto rows = requests.SelectRows(database, L"Feature",
                                    {L"Feature", L"Feature_Parent", L"Title", L"Description", L"Display", L"Level", L"Attributes"},
                                    {L"Display"}, L"");
    if (!rows) return;
    for (const uikit::Row& row : *rows) {
        if (row.size() < 7 || Number(row[5]) == 0) continue;
        Feature feature;
        feature.id = row[0];
        feature.parent = row[1];
        feature.title = row[2].empty() ? row[0] : row[2];
        feature.description = row[3];
        feature.display = static_cast<int>(Number(row[4]));
        feature.attributes = static_cast<std::uint32_t>(Number(row[6]));
        features_.push_back(std::move(feature));
    }
    std::map<std::wstring, std::size_t> byId;
    for (std::size_t i = 0; i < features_.size(); ++i) byId.emplace(features_[i].id, i);
    for (Feature& feature : features_) {
        const auto parent = byId.find(feature.parent);
        // A feature that names itself or a missing parent is shown at the top.
        if (parent != byId.end() && parent->second != static_cast<std::size_t>(&feature - features_.data()))
            feature.parentIndex = parent->second;
    }
    for (Feature& feature : features_) {
        if (auto valid = requests.GetFeatureValidStates(install, feature.id); valid && valid->status == 0)
            feature.validStates = valid->mask;
    }
    Refresh(requests, install);
}

void FeatureList::Refresh(uikit::RequestClient& requests, uikit::InstallHandle install) {
    for (Feature& feature : features_) Refresh(requests, install, feature);
}

void FeatureList::Refresh(uikit::RequestClient& requests, uikit::InstallHandle install, Feature& feature) {
    if (auto state = requests.GetFeatureState(install, feature.id); state && state->status == 0)
        feature.state = state->action == InstallState::Unknown ? state->installed : state->action;
    if (auto cost = requests.GetFeatureCost(install, feature.id, uikit::CostTree::SelfOnly)) feature.costKb = *cost;
}

bool FeatureList::Related(std::size_t index, std::size_t family) const {
    // Bounded by the count: a parent loop the table should not hold cannot spin.
    std::size_t at = index;
    for (std::size_t steps = 0; at != SIZE_MAX && steps <= features_.size(); ++steps, at = features_[at].parentIndex)
        if (at == family) return true;  // family is index itself or one of its parents
    at = family;
    for (std::size_t steps = 0; at != SIZE_MAX && steps <= features_.size(); ++steps, at = features_[at].parentIndex)
        if (at == index) return true;  // index is one of family's parents
    return false;
}

bool FeatureList::WillInstall(std::size_t index) const {
    const InstallState state = features_.at(index).state;
    return state == InstallState::Local || state == InstallState::Source || state == InstallState::Default ||
           state == InstallState::Advertised;
}

bool FeatureList::CanToggle(std::size_t index) const {
    const Feature& feature = features_.at(index);
    const InstallState target = WillInstall(index) ? InstallState::Absent : InstallState::Local;
    if ((feature.validStates >> static_cast<int>(target)) & 1u) return true;
    // An installer that answers "local only" for every feature has not worked the states out
    // (Wine's does so); then the feature's own authoring decides: the "may not be absent" bit.
    constexpr std::uint32_t kLocalOnly = 1u << static_cast<int>(InstallState::Local);
    constexpr std::uint32_t kDisallowAbsent = 16;
    return target == InstallState::Absent && feature.validStates == kLocalOnly && !(feature.attributes & kDisallowAbsent);
}

std::uint32_t FeatureList::Toggle(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index) {
    const InstallState target = WillInstall(index) ? InstallState::Absent : InstallState::Local;
    auto answer = requests.SetFeatureState(install, features_.at(index).id, target);
    if (!answer) return static_cast<std::uint32_t>(ERROR_FUNCTION_FAILED);
    for (std::size_t i = 0; i < features_.size(); ++i)
        if (Related(i, index)) Refresh(requests, install, features_[i]);
    return *answer;
}

}  // namespace wizard
