#include "FeatureTree.h"

#include "Text.h"

#include <map>

namespace wizard {

namespace {

enum Cell : std::size_t { kId, kParent, kTitle, kDescription, kDisplay, kLevel, kAttributes, kCellCount };

}  // namespace

const std::vector<std::wstring>& FeatureTree::Columns() {
    static const std::vector<std::wstring> columns{L"Feature", L"Feature_Parent", L"Title",     L"Description",
                                                   L"Display", L"Level",          L"Attributes"};
    return columns;
}

void FeatureTree::Build(const std::vector<std::vector<std::wstring>>& rows) {
    features_.clear();
    for (const std::vector<std::wstring>& row : rows) {
        if (row.size() < kCellCount || Number(row[kLevel]) == 0) continue;
        Feature feature;
        feature.id = row[kId];
        feature.parent = row[kParent];
        feature.title = row[kTitle].empty() ? row[kId] : row[kTitle];
        feature.description = row[kDescription];
        feature.display = static_cast<int>(Number(row[kDisplay]));
        feature.attributes = static_cast<std::uint32_t>(Number(row[kAttributes]));
        features_.push_back(std::move(feature));
    }
    std::map<std::wstring, std::size_t> byId;
    for (std::size_t i = 0; i < features_.size(); ++i) byId.emplace(features_[i].id, i);
    for (std::size_t i = 0; i < features_.size(); ++i) {
        const auto parent = byId.find(features_[i].parent);
        if (parent != byId.end() && parent->second != i) features_[i].parentIndex = parent->second;
    }
}

void FeatureTree::SetValidStates(std::size_t index, std::uint32_t mask) { features_.at(index).validStates = mask; }

void FeatureTree::SetState(std::size_t index, FeatureState installed, FeatureState action) {
    Feature& feature = features_.at(index);
    feature.installed = installed;
    const FeatureState present = installed == FeatureState::Advertised ? FeatureState::Absent : installed;
    feature.state = action == FeatureState::Unknown ? present : action;
}

void FeatureTree::SetCost(std::size_t index, std::int32_t costKb) { features_.at(index).costKb = costKb; }

bool FeatureTree::WillInstall(std::size_t index) const {
    const FeatureState state = features_.at(index).state;
    return state == FeatureState::Local || state == FeatureState::Source || state == FeatureState::Default ||
           state == FeatureState::Advertised;
}

bool FeatureTree::IsInstalled(std::size_t index) const {
    const FeatureState installed = features_.at(index).installed;
    return installed == FeatureState::Local || installed == FeatureState::Source;
}

FeatureState FeatureTree::ToggleTarget(std::size_t index) const {
    return WillInstall(index) ? FeatureState::Absent : FeatureState::Local;
}

bool FeatureTree::CanToggle(std::size_t index) const {
    const Feature& feature = features_.at(index);
    const FeatureState target = ToggleTarget(index);
    if ((feature.validStates >> static_cast<int>(target)) & 1u) return true;
    // An installer that answers "local only" for every feature has not worked the states out
    // (an installer quirk, WineQuirks.h); then the feature's own authoring decides: the "may not be absent" bit.
    constexpr std::uint32_t kLocalOnly = 1u << static_cast<int>(FeatureState::Local);
    constexpr std::uint32_t kDisallowAbsent = 16;
    return target == FeatureState::Absent && feature.validStates == kLocalOnly &&
           !(feature.attributes & kDisallowAbsent);
}

std::vector<std::size_t> FeatureTree::MovedBy(std::size_t index) const {
    std::vector<std::size_t> moved;
    for (std::size_t i = 0; i < features_.size(); ++i)
        if (Related(i, index)) moved.push_back(i);
    return moved;
}

bool FeatureTree::Related(std::size_t index, std::size_t family) const {
    // Bounded by the count: a parent loop the table should not hold cannot spin.
    std::size_t at = index;
    for (std::size_t steps = 0; at != SIZE_MAX && steps <= features_.size(); ++steps, at = features_[at].parentIndex)
        if (at == family) return true;  // family is index itself or one of its parents
    at = family;
    for (std::size_t steps = 0; at != SIZE_MAX && steps <= features_.size(); ++steps, at = features_[at].parentIndex)
        if (at == index) return true;  // index is one of family's parents
    return false;
}

}  // namespace wizard
