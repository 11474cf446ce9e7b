/*
 * Holds the features as a flat vector whose tree links are indices into it, and works out what is
 * chosen, what a click may change, and what is shown in which order. Build comes first, since it
 * clears the vector and fixes the indices. The states then come either from outside, through
 * SetState, SetValidStates and SetSizes followed by KeepAsInitial, or from SetLevel and
 * SetInstalled followed by AssumeStates, which calls KeepAsInitial itself. From then on state is
 * the present choice and initial the one before any click, and Switched compares the two.
 */
#include "FeatureTree.h"

#include "Text.h"

#include <algorithm>
#include <map>

namespace wizard {

namespace {

// The cells in the order of Columns(): a change to one needs the same change to the other, or
// Build reads the wrong cell.
enum Cell : std::size_t { kId, kParent, kTitle, kDescription, kDisplay, kLevel, kAttributes, kCellCount };

// The Feature table's attribute bits.
constexpr std::uint32_t kFavorSource = 1, kFavorAdvertise = 4, kDisallowAbsent = 16;

// Default and Advertised count as chosen here, while IsInstalled accepts just Local and Source.
bool Installs(FeatureState state) {
    return state == FeatureState::Local || state == FeatureState::Source || state == FeatureState::Default ||
           state == FeatureState::Advertised;
}

constexpr std::uint32_t Bit(FeatureState state) { return 1u << static_cast<int>(state); }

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
        feature.level = Number(row[kLevel]);
        features_.push_back(std::move(feature));
    }
    // Built after all features are in, as a child's row may come before its parent's. Of a
    // repeated id, the first row is the one found.
    std::map<std::wstring, std::size_t> byId;
    for (std::size_t i = 0; i < features_.size(); ++i) byId.emplace(features_[i].id, i);
    for (std::size_t i = 0; i < features_.size(); ++i) {
        const auto parent = byId.find(features_[i].parent);
        // A feature that names itself, or a parent that was left out, gets no parent link.
        if (parent != byId.end() && parent->second != i) features_[i].parentIndex = parent->second;
    }
}

// The setters index with at(), which throws on an index outside the tree.
void FeatureTree::SetValidStates(std::size_t index, std::uint32_t mask) { features_.at(index).validStates = mask; }

void FeatureTree::SetState(std::size_t index, FeatureState installed, FeatureState action) {
    Feature& feature = features_.at(index);
    feature.installed = installed;
    // With no action pending the installed state stands, but a feature that is merely advertised
    // then counts as absent.
    const FeatureState present = installed == FeatureState::Advertised ? FeatureState::Absent : installed;
    feature.state = action == FeatureState::Unknown ? present : action;
}

void FeatureTree::SetSizes(std::size_t index, std::optional<std::int64_t> installBytes,
                           std::optional<std::int64_t> removeBytes) {
    features_.at(index).installBytes = installBytes;
    features_.at(index).removeBytes = removeBytes;
}

void FeatureTree::KeepAsInitial() {
    for (Feature& feature : features_) feature.initial = feature.state;
}

void FeatureTree::SetLevel(std::size_t index, std::int64_t level) { features_.at(index).level = level; }

void FeatureTree::SetInstalled(std::size_t index, FeatureState installed) { features_.at(index).installed = installed; }

void FeatureTree::AssumeStates(bool productInstalled, std::int64_t installLevel) {
    // With an install level of 3, levels 1 to 3 are selected; 0 and 4 are not.
    const auto selected = [&](const Feature& feature) { return feature.level >= 1 && feature.level <= installLevel; };
    for (std::size_t i = 0; i < features_.size(); ++i) {
        Feature& feature = features_[i];
        feature.validStates =
            Bit(FeatureState::Local) | (feature.attributes & kDisallowAbsent ? 0 : Bit(FeatureState::Absent));
        if (productInstalled) {
            SetState(i, feature.installed, FeatureState::Unknown);
            continue;
        }
        // Attributes of 17 hold the bits 16 and 1: such a feature, selected along with its
        // parents, gets Source, and its valid states hold Local alone. Source is tested before
        // Advertised, so it wins when both bits are set.
        feature.state = !selected(feature)                     ? FeatureState::Absent
                        : feature.attributes & kFavorSource    ? FeatureState::Source
                        : feature.attributes & kFavorAdvertise ? FeatureState::Advertised
                                                               : FeatureState::Local;
        // A feature is installed only with its parents. Bounded by the count: a parent loop cannot spin.
        std::size_t at = feature.parentIndex;
        // Parents are judged by their level, not their state, so the order of the features does
        // not matter.
        for (std::size_t steps = 0; at != SIZE_MAX && steps < features_.size(); ++steps, at = features_[at].parentIndex)
            if (!selected(features_[at])) feature.state = FeatureState::Absent;
    }
    KeepAsInitial();
}

void FeatureTree::Switch(std::size_t index) {
    // Taken before the loop, which changes the states it is read from. With A above B above C and
    // all off, switching B puts all three to Local; switching B again makes B and C Absent and
    // leaves A on. When switching on, a parent that already installs, say from source, keeps its
    // state.
    const FeatureState target = ToggleTarget(index);
    for (std::size_t i = 0; i < features_.size(); ++i)
        if (Within(i, index) || (target == FeatureState::Local && Within(index, i) && !WillInstall(i)))
            features_[i].state = target;
}

void FeatureTree::RevertSwitches() {
    for (Feature& feature : features_) feature.state = feature.initial;
}

bool FeatureTree::WillInstall(std::size_t index) const { return Installs(features_.at(index).state); }

bool FeatureTree::Switched(std::size_t index) const {
    const Feature& feature = features_.at(index);
    // Compares on with off, not the states themselves: Local against Source is no switch.
    return Installs(feature.state) != Installs(feature.initial);
}

bool FeatureTree::AnySwitched() const {
    for (std::size_t i = 0; i < features_.size(); ++i)
        if (Switched(i)) return true;
    return false;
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
    // The mask must be numbered as Bit numbers it, by the state's enum value.
    if ((feature.validStates >> static_cast<int>(target)) & 1u) return true;
    // An installer that answers "local only" for every feature has not worked the states out
    // (an installer quirk, WineQuirks.h); then the feature's own authoring decides: the "may not be absent" bit.
    constexpr std::uint32_t kLocalOnly = Bit(FeatureState::Local);
    return target == FeatureState::Absent && feature.validStates == kLocalOnly &&
           !(feature.attributes & kDisallowAbsent);
}

std::vector<std::size_t> FeatureTree::ShownInOrder() const {
    std::vector<std::vector<std::size_t>> children(features_.size() + 1);  // the last: the top level
    for (std::size_t i = 0; i < features_.size(); ++i)
        children[features_[i].parentIndex == SIZE_MAX ? features_.size() : features_[i].parentIndex].push_back(i);
    // Stable, so that siblings with an equal Display keep the table's order.
    for (std::vector<std::size_t>& siblings : children)
        std::stable_sort(siblings.begin(), siblings.end(),
                         [&](std::size_t a, std::size_t b) { return features_[a].display < features_[b].display; });
    // Depth first without recursion (a tree may be deeper than a stack wants); a feature in a parent loop
    // is below no top-level feature and so is never reached.
    std::vector<std::size_t> order;
    // Reversed, since the next feature is taken from the back. With A and B on top and A1 below A,
    // pending holds B, A; A comes off, A1 goes on after B, and the order is A, A1, B.
    std::vector<std::size_t> pending(children.back().rbegin(), children.back().rend());
    while (!pending.empty()) {
        const std::size_t index = pending.back();
        pending.pop_back();
        // Display 0 hides the feature and, as its children are not pushed, everything below it.
        if (features_[index].display == 0) continue;
        order.push_back(index);
        pending.insert(pending.end(), children[index].rbegin(), children[index].rend());
    }
    return order;
}

// Compares titles, not ids, so features that share a title are listed once, at the first one's
// place.
std::vector<std::wstring> FeatureTree::TitlesOf(const std::vector<std::size_t>& indices) const {
    std::vector<std::wstring> titles;
    for (std::size_t index : indices)
        if (const std::wstring& title = features_.at(index).title;
            std::find(titles.begin(), titles.end(), title) == titles.end())
            titles.push_back(title);
    return titles;
}

std::vector<std::wstring> FeatureTree::TitlesToInstall() const {
    std::vector<std::size_t> installing;
    for (std::size_t index : ShownInOrder())
        if (WillInstall(index)) installing.push_back(index);
    return TitlesOf(installing);
}

FeatureTree::SizeNote FeatureTree::Size(std::size_t index) const {
    const Feature& feature = features_.at(index);
    using Kind = SizeNote::Kind;
    // An installed feature has a size to tell only when it is to go: removeBytes of -4096 gives
    // Frees with 4096.
    if (IsInstalled(index)) {
        // Removing it frees what its components hold (the installer counts that negative).
        if (WillInstall(index) || !feature.removeBytes || *feature.removeBytes >= 0) return {};
        return {Kind::Frees, -*feature.removeBytes};
    }
    // A feature without components of its own (its children hold the files) has no size to tell.
    if (!feature.installBytes || *feature.installBytes <= 0) return {};
    return {WillInstall(index) ? Kind::Needs : Kind::NeedsIfChosen, *feature.installBytes};
}

// The feature itself is among them, as Within holds for a feature and itself; its siblings are
// not.
std::vector<std::size_t> FeatureTree::MovedBy(std::size_t index) const {
    std::vector<std::size_t> moved;
    // Everything below it, and its parents.
    for (std::size_t i = 0; i < features_.size(); ++i)
        if (Within(i, index) || Within(index, i)) moved.push_back(i);
    return moved;
}

// Climbs from index through its parents until it meets family or runs out of parents.
bool FeatureTree::Within(std::size_t index, std::size_t family) const {
    // Bounded by the count: a parent loop the table should not hold cannot spin.
    std::size_t at = index;
    for (std::size_t steps = 0; at != SIZE_MAX && steps <= features_.size(); ++steps, at = features_[at].parentIndex)
        if (at == family) return true;
    return false;
}

}  // namespace wizard
